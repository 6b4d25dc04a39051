/*
 * Registers a factory that creates a new AudioPlayer2Impl under clsid::AudioPlayer2, returned as
 * IUnknown.
 */
#include "AudioPlayer2Impl.h"
#include "components/ComponentRegistry.h"

SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    ComponentRegistry::instance().Register(clsid::AudioPlayer2, [] {
        AudioPlayer2 *player = new AudioPlayer2Impl;
        return static_cast<IUnknown *>(player);
    });
    return 0;
}
