// A library that loads but has no DllRegisterServer.
extern "C" int SomethingElse() { return 0; }
