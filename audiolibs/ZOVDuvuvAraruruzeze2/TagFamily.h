#pragma once

// A family of files that keep their tags one way (ID3 in MPEG, RIFF chunks,
// the ASF header, ...): which files are its, how TagLib opens them, and how
// the component's fields and cover go into them and come out again. The
// families register themselves in one list; a new one is a file of its own.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <taglib/fileref.h>

#include "CoverArt.h"
#include "OtherFields.h"
#include "TagFields.h"

namespace TagLib {
class AudioProperties;
class PropertyMap;
class IOStream;
}  // namespace TagLib

namespace sonvera {

class TagFamily {
public:
    virtual ~TagFamily() = default;

    // Whether files with the extension (lower case, with its dot) are the family's.
    virtual bool handlesExtension(const std::string &extension) const = 0;
    // Whether the content is the family's, for names that do not tell.
    virtual bool handlesContent(TagLib::IOStream &stream) const = 0;
    // The family's TagLib file on the stream, which must outlive it; null or
    // invalid when the stream holds none of the family's files. The extension
    // is empty when the family was chosen by the content.
    virtual TagLib::FileRef open(TagLib::IOStream &stream, const std::string &extension, bool readProperties) const = 0;

    // The fields as the family keeps them; `path` names the file that was opened.
    virtual TagValues read(TagLib::File &file, const std::string &path) const;
    virtual StoredPicture readPicture(TagLib::File &, std::size_t /*limit*/) const { return {}; }
    // Every text field by its unified name, from the tag readers take first.
    virtual TagLib::PropertyMap properties(TagLib::File &file) const;
    // How the first of the tags keeps disc and track totals.
    virtual Totals totals() const { return Totals::WithNumber; }

    // The tags a save writes into. The first holds every field in full and is
    // read back to check the save; it is null only when `create` is false.
    virtual std::vector<TagLib::Tag *> tags(TagLib::File &file, bool /*create*/) const { return {file.tag()}; }
    virtual void write(TagLib::File &file, const std::vector<TagLib::Tag *> &tags, const TagValues &values,
                       const TagLib::String &genre) const;
    // Replaces the file's pictures by the picture as its front cover, or removes
    // them when it is empty. Returns the picture the file holds now, or nothing
    // when the family keeps none (nothing is changed then).
    virtual std::optional<StoredPicture> writePicture(TagLib::File &, const StoredPicture &) const {
        return std::nullopt;
    }
    virtual bool save(TagLib::File &file) const { return file.save(); }
    // Called after a save that succeeded, on the stream that was saved to.
    virtual void afterSave(TagLib::IOStream &) const {}
    // Whether the saved file's audio still reads as audio.
    virtual bool audible(const TagLib::AudioProperties &audio) const;
};

// Families register with a place in the list: by extension the first family
// that knows it is taken; by content, the first whose check passes. Places:
// below kMpegPlace the families whose content checks are sure; MPEG, whose
// frame syncs turn up inside other files too; the generic fallback last.
constexpr int kMpegPlace = 900;
constexpr int kGenericPlace = 1000;
void RegisterTagFamily(int place, std::unique_ptr<const TagFamily> family);

template <class Family>
struct TagFamilyRegistration {
    explicit TagFamilyRegistration(int place) { RegisterTagFamily(place, std::make_unique<const Family>()); }
};

// The extension of the path, in lower case with its dot; empty when it has none.
std::string LowerExtension(const std::string &path);

// The family that knows the extension, or null.
const TagFamily *TagFamilyByExtension(const std::string &extension);
// The family the content is of: the generic fallback when no other one knows it.
const TagFamily &TagFamilyByContent(TagLib::IOStream &stream);

}  // namespace sonvera
