/*
 * Loads each component library and calls its DllRegisterServer, then creates the six component
 * instances. Loaded libraries stay in a static list; each failure is shown through userMessages
 * and returns false.
 */
#include "ComponentLibraries.h"

#include <QLibrary>
#include <memory>
#include <vector>

#include "UserMessages.h"
#include "components/ComponentRegistry.h"

namespace sonvera {

bool RegisterComponentLibrary(const std::string &path) {
    // Registered libraries stay loaded for the life of the process (a
    // QLibrary does not unload when it is destroyed).
    static std::vector<std::unique_ptr<QLibrary>> registered;
    auto library = std::make_unique<QLibrary>(QString::fromStdString(path));
    // Binds every symbol at load, so a library with an unresolved dependency fails here rather
    // than at a later call.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        userMessages().Show("LoadLibrary:" + path + " failed!", MessageIcon::Error);
        return false;
    }
    using RegisterFunction = int (*)();
    auto registerServer = reinterpret_cast<RegisterFunction>(library->resolve("DllRegisterServer"));
    // A missing entry point and a negative result both count as failure; the library is unloaded
    // before returning.
    if (!registerServer || registerServer() < 0) {
        library->unload();
        userMessages().Show("DllRegisterServer failed:" + path, MessageIcon::Error);
        return false;
    }
    registered.push_back(std::move(library));
    return true;
}

bool RegisterComponentLibraries(const std::string &folder) {
    for (const char *name : kComponentLibraries)
        if (!RegisterComponentLibrary(folder + name)) return false;
    return true;
}

namespace {

template <typename I>
bool create(ComPtr<I> &reference, const Guid &clsid, const char *message) {
    // Cleared first, so a failed creation leaves the reference empty rather than holding an older
    // instance.
    reference.reset();
    try {
        reference = CreateInstance<I>(clsid);
        return true;
    } catch (const ComponentError &) {
        userMessages().Show(message, MessageIcon::Error);
        return false;
    }
}

}  // namespace

bool CreateAudioComponents(AudioComponents &c) {
    // Reader and writer are separate instances of one class. && stops at the first failure and
    // leaves later members untouched.
    return create(c.reader, clsid::AudioFile2, "Can't create AudioFile2 control") &&
           create(c.writer, clsid::AudioFile2, "Can't create AudioFile2 control") &&
           create(c.wmaFile, clsid::WMAFile2, "Can't create WMAFile2 control") &&
           create(c.player, clsid::AudioPlayer2, "Can't create AudioPlayer2 control") &&
           create(c.lameEnc, clsid::AudioFile2LameEnc, "Can't create AudioFile2LameEnc control") &&
           create(c.tags, clsid::DuvuvAraruruzeze2, "Can't create DuvuvAraruruzeze2 control");
}

}  // namespace sonvera
