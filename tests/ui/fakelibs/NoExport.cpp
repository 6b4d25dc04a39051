// A library that loads but has no DllRegisterServer.
extern "C" __attribute__((visibility("default"))) int SonveraTestLibraryWithoutRegistration() { return 0; }
