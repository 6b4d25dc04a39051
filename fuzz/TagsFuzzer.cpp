// Reads the tags of the input as the job list does when a source is added.
#include <cstdint>

#include "FuzzSupport.h"
#include "TagsImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace sonvera;
    if (size < 1) return 0;
    const std::string extension = fuzz::kSourceExtensions[data[0] % fuzz::kSourceExtensionCount];
    const std::string path = fuzz::WriteInput(data + 1, size - 1, extension);
    auto *tags = new TagsImpl;
    try {
        tags->Open(path);
        const std::size_t total =
            tags->Title().size() + tags->Album().size() + tags->Artist().size() + tags->Comments().size();
        const int genre = tags->Genre();
        if (genre < -1 || genre >= DuvuvAraruruzeze2::kGenreCount) __builtin_trap();  // an index the list has
        if (genre >= 0) tags->GetGenreName(genre);
        (void)total;
        (void)tags->Year();
        (void)tags->Track();
        // A picture is kept only within its limit, and never as an empty one.
        if (const auto picture = tags->Picture();
            picture && (picture->empty() || picture->size() > CoverPicture::kMaxBytes))
            __builtin_trap();
    } catch (const ComponentError &) {
    }
    tags->Release();
    return 0;
}
