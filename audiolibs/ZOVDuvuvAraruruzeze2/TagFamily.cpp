/*
 * Default behaviour for the TagFamily virtuals through TagLib's generic Tag and File interfaces,
 * plus the one list of registered families. The list is kept sorted by place. Lookup by extension
 * takes the first family in that order that knows the extension. Lookup by content takes the first
 * whose content check passes.
 */
#include "TagFamily.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <taglib/audioproperties.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>

namespace sonvera {
namespace {

struct Registered {
    int place;
    std::unique_ptr<const TagFamily> family;
};

// Filled while the library loads, read only afterwards.
std::vector<Registered> &registry() {
    // A function-local static is built on its first use, so registrations made from other files
    // during loading never find it unbuilt.
    static std::vector<Registered> families;
    return families;
}

}  // namespace

// The default ignores the path.
TagValues TagFamily::read(TagLib::File &file, const std::string &) const {
    TagValues values = ReadFields(file.tag());
    ReadCommentProperty(file, values);
    return values;
}

TagLib::PropertyMap TagFamily::properties(TagLib::File &file) const { return file.properties(); }

void TagFamily::write(TagLib::File &, const std::vector<TagLib::Tag *> &tags, const TagValues &values,
                      const TagLib::String &genre) const {
    for (TagLib::Tag *tag : tags)
        if (tag) WriteFields(tag, values, genre);
}

bool TagFamily::audible(const TagLib::AudioProperties &audio) const { return audio.sampleRate() > 0; }

void RegisterTagFamily(int place, std::unique_ptr<const TagFamily> family) {
    auto &families = registry();
    // upper_bound places a new family after every family of equal place, so equal places keep
    // registration order: with places 100, 900, 1000, a second 900 goes before 1000.
    const auto at = std::upper_bound(families.begin(), families.end(), place,
                                     [](int p, const Registered &r) { return p < r.place; });
    families.insert(at, Registered{place, std::move(family)});
}

std::string LowerExtension(const std::string &path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

const TagFamily *TagFamilyByExtension(const std::string &extension) {
    // An empty extension matches no family.
    if (extension.empty()) return nullptr;
    for (const Registered &r : registry())
        if (r.family->handlesExtension(extension)) return r.family.get();
    return nullptr;
}

const TagFamily &TagFamilyByContent(TagLib::IOStream &stream) {
    const auto &families = registry();
    if (families.empty()) throw std::logic_error("no tag families are registered");
    for (const Registered &r : families) {
        // Rewinding before each check lets every check start at the top. Rewinding after it leaves
        // the chosen family's open at the top as well.
        stream.seek(0);
        const bool handles = r.family->handlesContent(stream);
        stream.seek(0);
        if (handles) return *r.family;
    }
    // When no check passes, the family with the highest place is taken, the generic fallback by
    // the places in TagFamily.h.
    return *families.back().family;
}

}  // namespace sonvera
