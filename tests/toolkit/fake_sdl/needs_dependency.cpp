// A library that stands where SDL 2 should and needs another that cannot be found.
extern "C" int skylanternDependency();
extern "C" int skylanternStandIn() { return skylanternDependency(); }
