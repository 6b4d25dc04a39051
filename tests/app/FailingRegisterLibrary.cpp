// A library whose registration reports failure.
extern "C" __attribute__((visibility("default"))) int DllRegisterServer() { return static_cast<int>(0x80004005u); }
