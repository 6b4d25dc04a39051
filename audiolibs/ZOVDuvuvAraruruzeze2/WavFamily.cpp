// RIFF WAVE: an ID3v2 chunk and an INFO list. (RF64 files, which TagLib
// cannot keep whole, have their own path: Rf64Tags.h.)
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/wavfile.h>

#include "TagFamily.h"

namespace sonvera {
namespace {

class WavFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override { return ext == ".wav"; }
    bool handlesContent(TagLib::IOStream &stream) const override {
        return TagLib::RIFF::WAV::File::isSupported(&stream);
    }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &, bool readProperties) const override {
        return TagLib::FileRef(new TagLib::RIFF::WAV::File(&stream, readProperties));
    }

    TagValues read(TagLib::File &file, const std::string &) const override {
        auto &wav = static_cast<TagLib::RIFF::WAV::File &>(file);
        // ID3v2 holds everything INFO does and more; prefer it when present.
        if (wav.hasID3v2Tag() && !wav.ID3v2Tag()->isEmpty()) return ReadFields(wav.ID3v2Tag());
        return ReadFields(wav.InfoTag());
    }
    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        auto &wav = static_cast<TagLib::RIFF::WAV::File &>(file);
        CoverChooser chooser(limit);
        if (wav.hasID3v2Tag()) chooser.offerId3(wav.ID3v2Tag());
        return chooser.result();
    }

    // The INFO list keeps only Latin-1; ID3v2 holds every field in full.
    std::vector<TagLib::Tag *> tags(TagLib::File &file, bool) const override {
        auto &wav = static_cast<TagLib::RIFF::WAV::File &>(file);
        return {wav.ID3v2Tag(), wav.InfoTag()};
    }
    // WAV readers hardly look for pictures: a WAV file keeps none (the inherited writePicture).
    bool save(TagLib::File &file) const override {
        return static_cast<TagLib::RIFF::WAV::File &>(file).save(TagLib::RIFF::WAV::File::AllTags,
                                                                 TagLib::File::StripNone, TagLib::ID3v2::v4);
    }
};

const TagFamilyRegistration<WavFamily> registration(100);

}  // namespace
}  // namespace sonvera
