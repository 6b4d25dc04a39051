/*
 * Registers one factory for each of the two components, each handing out a new instance as
 * IUnknown; registration always reports success.
 */
#include "AudioFile2Impl.h"
#include "LameEncImpl.h"
#include "components/ComponentRegistry.h"

SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    auto &registry = ComponentRegistry::instance();
    // Casting through AudioFile2 first fixes which base the IUnknown pointer comes from.
    registry.Register(clsid::AudioFile2,
                      [] { return static_cast<IUnknown *>(static_cast<AudioFile2 *>(new AudioFile2Impl)); });
    registry.Register(clsid::AudioFile2LameEnc, [] { return static_cast<IUnknown *>(new LameEncImpl); });
    return 0;
}
