// A library that stands where SDL 2 should, with none of its functions.
extern "C" int skylanternStandIn() { return 0; }
