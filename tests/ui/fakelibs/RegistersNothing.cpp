// A library whose registration succeeds without registering any class.
extern "C" __attribute__((visibility("default"))) int DllRegisterServer() { return 0; }
