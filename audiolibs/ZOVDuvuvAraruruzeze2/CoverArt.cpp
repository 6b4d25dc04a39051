/*
 * Picks one picture from a file's ID3v2 APIC frames, FLAC picture blocks, APE cover item or raw
 * bytes, and writes a picture back in those forms. CoverChooser takes offers in file order through
 * offer and its per-format helpers, and keeps two candidates: one chosen under the byte limit, and
 * one chosen as if there were no limit. result() turns the chosen candidate into a StoredPicture
 * and reports how large the over-limit choice was. The writers first remove the existing covers
 * and then add a single front cover, so an empty picture clears them.
 */
#include "CoverArt.h"

#include <string_view>

#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>

namespace sonvera {
namespace {

// An APE tag keeps pictures in binary items named "Cover Art (...)".
constexpr const char *kApeFrontCover = "Cover Art (Front)";
// Upper case because keys are compared after upper() in WriteApeCover.
constexpr std::string_view kApeCoverPrefix = "COVER ART (";

// Unknown types still get a bare "cover" name, because the item needs some name before its zero
// byte.
std::string apeFileNameFor(const std::string &mimeType) {
    if (mimeType == "image/jpeg") return "cover.jpg";
    if (mimeType == "image/png") return "cover.png";
    if (mimeType == "image/gif") return "cover.gif";
    if (mimeType == "image/bmp") return "cover.bmp";
    return "cover";
}

}  // namespace

std::string SniffedImageType(const std::string &bytes) {
    // compare on a shorter string gives nonzero, so input shorter than a signature, empty input
    // included, matches nothing.
    const auto startsWith = [&bytes](std::string_view head) { return bytes.compare(0, head.size(), head) == 0; };
    if (startsWith("\xFF\xD8\xFF")) return "image/jpeg";
    if (startsWith("\x89PNG\r\n\x1A\n")) return "image/png";
    if (startsWith("GIF87a") || startsWith("GIF89a")) return "image/gif";
    if (startsWith("BM")) return "image/bmp";
    return {};
}

void CoverChooser::offer(const TagLib::ByteVector &data, const TagLib::String &mimeType, bool front) {
    if (data.isEmpty()) return;
    // TagLib's byte vectors share their data: keeping the one a limit passes over costs nothing.
    if (!unlimited_ || (front && !unlimited_->front)) unlimited_ = Candidate{data, mimeType, front};
    // Only sizes strictly above the limit are skipped: with limit 100, a 100-byte picture is still
    // eligible.
    if (data.size() > limit_) return;
    // Example with limit 100: a 50-byte back cover and then a 200-byte front cover leave chosen_
    // at the back cover and unlimited_ at the front cover.
    if (!chosen_ || (front && !chosen_->front)) chosen_ = Candidate{data, mimeType, front};
}

void CoverChooser::offerId3(const TagLib::ID3v2::Tag *tag) {
    if (!tag) return;
    const auto &frames = tag->frameListMap();
    const auto found = frames.find("APIC");
    if (found == frames.end()) return;
    for (const TagLib::ID3v2::Frame *frame : found->second)
        if (const auto *apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame))
            offer(apic->picture(), apic->mimeType(), apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
}

void CoverChooser::offerFlac(const TagLib::List<TagLib::FLAC::Picture *> &pictures) {
    for (const TagLib::FLAC::Picture *picture : pictures)
        offer(picture->data(), picture->mimeType(), picture->type() == TagLib::FLAC::Picture::FrontCover);
}

void CoverChooser::offerApe(const TagLib::APE::Tag *tag) {
    if (!tag) return;
    const auto &items = tag->itemListMap();
    const auto found = items.find(TagLib::String(kApeFrontCover).upper());
    // A text item under the cover name is ignored, as is a missing one.
    if (found == items.end() || found->second.type() != TagLib::APE::Item::Binary) return;
    // A file name, a zero byte, then the image.
    const TagLib::ByteVector value = found->second.binaryData();
    const int nul = value.find('\0');
    // Without a zero byte the item is not offered at all; the MIME type is left empty so result()
    // has to sniff it.
    if (nul >= 0) offer(value.mid(static_cast<unsigned>(nul) + 1), TagLib::String(), true);
}

StoredPicture CoverChooser::result() const {
    StoredPicture picture;
    // This is set whenever the limit-free choice was too big, even when a smaller picture was
    // chosen. In the example above the result holds the 50-byte cover and leftOutBytes = 200.
    if (unlimited_ && unlimited_->data.size() > limit_) picture.leftOutBytes = unlimited_->data.size();
    if (!chosen_) return picture;
    auto bytes = std::make_shared<std::string>(chosen_->data.data(), chosen_->data.size());
    // The bytes' own signature wins over the type the tag declares, and the declared type is used
    // only when sniffing finds nothing.
    picture.mimeType = SniffedImageType(*bytes);
    if (picture.mimeType.empty()) picture.mimeType = chosen_->mimeType.to8Bit(true);
    picture.bytes = std::move(bytes);
    return picture;
}

TagLib::ByteVector BytesOf(const StoredPicture &picture) {
    if (picture.empty()) return {};
    return TagLib::ByteVector(picture.bytes->data(), static_cast<unsigned>(picture.bytes->size()));
}

void WriteId3Cover(TagLib::ID3v2::Tag *tag, const StoredPicture &picture) {
    // Removal comes before the empty check, so writing an empty picture strips every APIC frame.
    tag->removeFrames("APIC");
    if (picture.empty()) return;
    // The tag owns the frame once addFrame is called.
    auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(TagLib::String(picture.mimeType, TagLib::String::UTF8));
    frame->setPicture(BytesOf(picture));
    tag->addFrame(frame);
}

// The caller owns the returned block. An empty picture still gives a block, with empty data.
TagLib::FLAC::Picture *NewFlacCover(const StoredPicture &picture) {
    auto *block = new TagLib::FLAC::Picture;
    block->setType(TagLib::FLAC::Picture::FrontCover);
    block->setMimeType(TagLib::String(picture.mimeType, TagLib::String::UTF8));
    block->setData(BytesOf(picture));
    return block;
}

void WriteApeCover(TagLib::APE::Tag *tag, const StoredPicture &picture) {
    TagLib::StringList covers;
    // Keys are gathered first and removed afterwards, so the item map is not changed while it is
    // being iterated.
    for (const auto &[key, item] : tag->itemListMap())
        if (item.type() == TagLib::APE::Item::Binary && key.upper().startsWith(TagLib::String(kApeCoverPrefix.data())))
            covers.append(key);
    for (const TagLib::String &key : covers) tag->removeItem(key);
    if (picture.empty()) return;
    const std::string name = apeFileNameFor(picture.mimeType);
    // Taking size() + 1 bytes includes the std::string's terminating zero, which is the separator
    // offerApe looks for.
    TagLib::ByteVector value(name.data(), static_cast<unsigned>(name.size() + 1));  // with its zero byte
    value.append(BytesOf(picture));
    // The true marks the item as binary, which is what offerApe requires when reading it back.
    tag->setItem(kApeFrontCover, TagLib::APE::Item(kApeFrontCover, value, true));
}

}  // namespace sonvera
