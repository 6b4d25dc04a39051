#include "CoverArt.h"

#include <optional>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace sonvera {
namespace {

// One candidate while looking for the cover: its bytes, declared type, and whether it is the front cover.
struct Candidate {
    TagLib::ByteVector data;
    TagLib::String mimeType;
    bool front = false;
};

class Chooser {
public:
    explicit Chooser(std::size_t limit) : limit_(limit) {}
    void offer(const TagLib::ByteVector &data, const TagLib::String &mimeType, bool front) {
        if (data.isEmpty()) return;
        // TagLib's byte vectors share their data: keeping the one a limit passes over costs nothing.
        if (!unlimited_ || (front && !unlimited_->front)) unlimited_ = Candidate{data, mimeType, front};
        if (data.size() > limit_) return;
        if (!chosen_ || (front && !chosen_->front)) chosen_ = Candidate{data, mimeType, front};
    }
    StoredPicture result() const {
        StoredPicture picture;
        if (unlimited_ && unlimited_->data.size() > limit_) picture.leftOutBytes = unlimited_->data.size();
        if (!chosen_) return picture;
        auto bytes = std::make_shared<std::string>(chosen_->data.data(), chosen_->data.size());
        picture.mimeType = SniffedImageType(*bytes);
        if (picture.mimeType.empty()) picture.mimeType = chosen_->mimeType.to8Bit(true);
        picture.bytes = std::move(bytes);
        return picture;
    }

private:
    std::size_t limit_;
    std::optional<Candidate> chosen_;
    std::optional<Candidate> unlimited_;  // the choice without the limit
};

void offerId3(Chooser &chooser, const TagLib::ID3v2::Tag *tag) {
    if (!tag) return;
    const auto &frames = tag->frameListMap();
    const auto found = frames.find("APIC");
    if (found == frames.end()) return;
    for (const TagLib::ID3v2::Frame *frame : found->second)
        if (const auto *apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame))
            chooser.offer(apic->picture(), apic->mimeType(),
                          apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
}

void offerFlacPictures(Chooser &chooser, const TagLib::List<TagLib::FLAC::Picture *> &pictures) {
    for (const TagLib::FLAC::Picture *picture : pictures)
        chooser.offer(picture->data(), picture->mimeType(), picture->type() == TagLib::FLAC::Picture::FrontCover);
}

void offerApe(Chooser &chooser, const TagLib::APE::Tag *tag) {
    if (!tag) return;
    const auto &items = tag->itemListMap();
    const auto found = items.find("COVER ART (FRONT)");
    if (found == items.end() || found->second.type() != TagLib::APE::Item::Binary) return;
    // A file name, a zero byte, then the image.
    const TagLib::ByteVector value = found->second.binaryData();
    const int nul = value.find('\0');
    if (nul >= 0) chooser.offer(value.mid(static_cast<unsigned>(nul) + 1), TagLib::String(), true);
}

TagLib::FLAC::Picture *newFlacPicture(const StoredPicture &picture) {
    auto *block = new TagLib::FLAC::Picture;
    block->setType(TagLib::FLAC::Picture::FrontCover);
    block->setMimeType(TagLib::String(picture.mimeType, TagLib::String::UTF8));
    block->setData(TagLib::ByteVector(picture.bytes->data(), static_cast<unsigned>(picture.bytes->size())));
    return block;
}

void writeId3(TagLib::ID3v2::Tag *tag, const StoredPicture &picture) {
    tag->removeFrames("APIC");
    if (picture.empty()) return;
    auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(TagLib::String(picture.mimeType, TagLib::String::UTF8));
    frame->setPicture(TagLib::ByteVector(picture.bytes->data(), static_cast<unsigned>(picture.bytes->size())));
    tag->addFrame(frame);
}

void writeXiph(TagLib::Ogg::XiphComment *comment, const StoredPicture &picture) {
    comment->removeAllPictures();
    if (!picture.empty()) comment->addPicture(newFlacPicture(picture));
}

TagLib::MP4::CoverArt::Format mp4FormatOf(const std::string &mimeType) {
    if (mimeType == "image/jpeg") return TagLib::MP4::CoverArt::JPEG;
    if (mimeType == "image/png") return TagLib::MP4::CoverArt::PNG;
    if (mimeType == "image/gif") return TagLib::MP4::CoverArt::GIF;
    if (mimeType == "image/bmp") return TagLib::MP4::CoverArt::BMP;
    return TagLib::MP4::CoverArt::Unknown;
}

std::string mimeTypeOf(TagLib::MP4::CoverArt::Format format) {
    switch (format) {
    case TagLib::MP4::CoverArt::JPEG: return "image/jpeg";
    case TagLib::MP4::CoverArt::PNG: return "image/png";
    case TagLib::MP4::CoverArt::GIF: return "image/gif";
    case TagLib::MP4::CoverArt::BMP: return "image/bmp";
    default: return {};
    }
}

}  // namespace

std::string SniffedImageType(const std::string &bytes) {
    const auto startsWith = [&bytes](std::string_view head) { return bytes.compare(0, head.size(), head) == 0; };
    if (startsWith("\xFF\xD8\xFF")) return "image/jpeg";
    if (startsWith("\x89PNG\r\n\x1A\n")) return "image/png";
    if (startsWith("GIF87a") || startsWith("GIF89a")) return "image/gif";
    if (startsWith("BM")) return "image/bmp";
    return {};
}

StoredPicture ReadCoverArt(TagLib::File &file, std::size_t limit) {
    Chooser chooser(limit);
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(&file)) {
        if (mpeg->hasID3v2Tag()) offerId3(chooser, mpeg->ID3v2Tag());
    } else if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(&file)) {
        if (wav->hasID3v2Tag()) offerId3(chooser, wav->ID3v2Tag());
    } else if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(&file)) {
        if (aiff->hasID3v2Tag()) offerId3(chooser, aiff->tag());
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file)) {
        offerFlacPictures(chooser, flac->pictureList());
        if (flac->hasXiphComment()) offerFlacPictures(chooser, flac->xiphComment()->pictureList());
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(&file)) {
        const TagLib::MP4::Tag *tag = mp4->tag();
        if (tag && tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt &art : tag->item("covr").toCoverArtList())
                chooser.offer(art.data(), TagLib::String(mimeTypeOf(art.format())), false);
        }
    } else if (auto *asf = dynamic_cast<TagLib::ASF::File *>(&file)) {
        if (const TagLib::ASF::Tag *tag = asf->tag()) {
            for (const TagLib::ASF::Attribute &attribute : tag->attribute("WM/Picture")) {
                const TagLib::ASF::Picture picture = attribute.toPicture();
                if (picture.isValid())
                    chooser.offer(picture.picture(), picture.mimeType(),
                                  picture.type() == TagLib::ASF::Picture::FrontCover);
            }
        }
    } else if (auto *wavpack = dynamic_cast<TagLib::WavPack::File *>(&file)) {
        if (wavpack->hasAPETag()) offerApe(chooser, wavpack->APETag());
    } else if (auto *ape = dynamic_cast<TagLib::APE::File *>(&file)) {
        if (ape->hasAPETag()) offerApe(chooser, ape->APETag());
    } else if (auto *mpc = dynamic_cast<TagLib::MPC::File *>(&file)) {
        if (mpc->hasAPETag()) offerApe(chooser, mpc->APETag());
    } else if (auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(file.tag())) {
        // Vorbis, Opus, Ogg FLAC and Speex keep theirs in the comment.
        offerFlacPictures(chooser, comment->pictureList());
    }
    return chooser.result();
}

std::optional<StoredPicture> WriteCoverArt(TagLib::File &file, const StoredPicture &picture) {
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(&file)) {
        writeId3(mpeg->ID3v2Tag(true), picture);
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file)) {
        flac->removePictures();
        if (flac->hasXiphComment()) flac->xiphComment()->removeAllPictures();
        if (!picture.empty()) flac->addPicture(newFlacPicture(picture));
    } else if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(&file)) {
        writeXiph(vorbis->tag(), picture);
    } else if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(&file)) {
        writeXiph(opus->tag(), picture);
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(&file)) {
        TagLib::MP4::Tag *tag = mp4->tag();
        if (!tag) return std::nullopt;
        tag->removeItem("covr");
        // The atom names only these image types.
        const TagLib::MP4::CoverArt::Format format = mp4FormatOf(picture.mimeType);
        if (picture.empty() || format == TagLib::MP4::CoverArt::Unknown) return StoredPicture{};
        TagLib::MP4::CoverArtList list;
        list.append(TagLib::MP4::CoverArt(
            format, TagLib::ByteVector(picture.bytes->data(), static_cast<unsigned>(picture.bytes->size()))));
        tag->setItem("covr", TagLib::MP4::Item(list));
    } else if (auto *asf = dynamic_cast<TagLib::ASF::File *>(&file)) {
        TagLib::ASF::Tag *tag = asf->tag();
        if (!tag) return std::nullopt;
        tag->removeItem("WM/Picture");
        if (!picture.empty()) {
            TagLib::ASF::Picture value;
            value.setType(TagLib::ASF::Picture::FrontCover);
            value.setMimeType(TagLib::String(picture.mimeType, TagLib::String::UTF8));
            value.setPicture(TagLib::ByteVector(picture.bytes->data(), static_cast<unsigned>(picture.bytes->size())));
            tag->setAttribute("WM/Picture", TagLib::ASF::Attribute(value));
        }
    } else {
        return std::nullopt;
    }
    return picture.empty() ? StoredPicture{} : picture;
}

}  // namespace sonvera
