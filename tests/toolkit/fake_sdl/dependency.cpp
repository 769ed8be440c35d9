// A library that a stand-in for SDL 2 needs, kept where the loader does not look.
extern "C" int skylanternDependency() { return 0; }
