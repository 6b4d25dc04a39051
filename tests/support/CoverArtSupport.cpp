/*
 * Builds and inspects cover art for tests. MakeImage draws a small image, and
 * MakeSourceWithPicture encodes a one-second tone with ffmpeg and attaches that image the way the
 * container keeps it. ProbeAttachedPicture asks ffprobe and ffmpeg which picture a file carries.
 * The container is chosen from the path's extension: Ogg and Opus get a base64 picture block as a
 * comment, ASF and WavPack get their tag written by TagLib after ffmpeg finishes, and every other
 * extension gets an attached picture stream.
 */
#include "CoverArtSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/wavpackfile.h>

#include "TestSupport.h"

namespace sonvera::test {
namespace {

bool endsWith(const std::string &text, const std::string &end) {
    // The size check comes first so that text.size() - end.size() cannot wrap around;
    // endsWith("a.ogg", ".ogg") compares the last four characters and is true.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void appendBigEndian(QByteArray &out, quint32 value) {
    // Writes the top byte first, so 3 becomes the bytes 00 00 00 03.
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// A FLAC picture block (front cover), as Ogg comments carry it in base64.
std::string flacPictureBlock(const std::string &picture) {
    // A picture that does not decode as PNG is labelled JPEG without any further check.
    const QByteArray mime =
        QImage::fromData(QByteArray::fromStdString(picture), "PNG").isNull() ? "image/jpeg" : "image/png";
    QByteArray block;
    appendBigEndian(block, 3);
    appendBigEndian(block, static_cast<quint32>(mime.size()));
    block.append(mime);
    appendBigEndian(block, 0);  // no description
    const QImage image = QImage::fromData(QByteArray::fromStdString(picture));
    appendBigEndian(block, static_cast<quint32>(image.width()));
    appendBigEndian(block, static_cast<quint32>(image.height()));
    // These are the colour depth and indexed-colour count, the fields that follow width and height
    // in the block.
    appendBigEndian(block, 24);
    appendBigEndian(block, 0);
    appendBigEndian(block, static_cast<quint32>(picture.size()));
    block.append(QByteArray::fromStdString(picture));
    return block.toBase64().toStdString();
}

}  // namespace

std::string MakeImage(const char *format, int width, int height, bool noisy) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
    painter.end();
    // A fixed seed makes the noise the same on every run, and each pixel takes the upper 24 bits
    // of the next state as its RGB value.
    std::uint32_t state = 12345;
    for (int y = 0; noisy && y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (state = state * 1664525u + 1013904223u) >> 8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) throw std::runtime_error(std::string("cannot draw a ") + format + " image");
    return bytes.toStdString();
}

AttachedPicture ProbeAttachedPicture(const std::string &path) {
    AttachedPicture result;
    std::string json;
    // When ffprobe fails, the result stays not found with empty fields.
    if (RunProgram("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", path}, &json) != 0)
        return result;
    const QJsonArray streams = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["streams"].toArray();
    for (const QJsonValue &value : streams) {
        const QJsonObject stream = value.toObject();
        // Only the first stream marked as an attached picture is taken, and the loop stops after
        // it.
        if (stream["disposition"].toObject()["attached_pic"].toInt() != 1) continue;
        result.found = true;
        result.codec = stream["codec_name"].toString().toStdString();
        result.width = stream["width"].toInt();
        result.height = stream["height"].toInt();
        // Copies the stream's packets unchanged to standard output, so bytes holds the picture as
        // stored in the file; the exit code is not checked here.
        RunProgram("ffmpeg",
                   {"-v", "error", "-i", path, "-map", "0:" + std::to_string(stream["index"].toInt()), "-c", "copy",
                    "-f", "data", "pipe:1"},
                   &result.bytes);
        break;
    }
    return result;
}

void MakeSourceWithPicture(const std::string &path, const std::vector<std::string> &codec, const std::string &picture) {
    std::vector<std::string> args = {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1"};
    const bool ogg = endsWith(path, ".ogg") || endsWith(path, ".opus");
    const bool asf = endsWith(path, ".wma");
    const bool wavpack = endsWith(path, ".wv");
    const std::string cover = path + ".cover";
    // Only here does the picture go through a temporary side file, given to ffmpeg as a second
    // input whose video stream is copied.
    if (!ogg && !asf && !wavpack) {
        WriteBytes(cover, picture);
        args.insert(args.end(),
                    {"-i", cover, "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic"});
    }
    // The codec arguments come after every input so that ffmpeg applies them to the output.
    args.insert(args.end(), codec.begin(), codec.end());
    if (ogg) args.insert(args.end(), {"-metadata", "METADATA_BLOCK_PICTURE=" + flacPictureBlock(picture)});
    args.push_back(path);
    const int exitCode = RunProgram("ffmpeg", args);
    // The side file is removed before the exit code is checked, so it is deleted even when ffmpeg
    // fails.
    std::filesystem::remove(cover);
    if (exitCode != 0) throw std::runtime_error("ffmpeg could not write " + path);
    if (asf) {
        // ffmpeg writes no WM/Picture; TagLib does, as taggers do.
        TagLib::ASF::File file(path.c_str());
        TagLib::ASF::Picture value;
        value.setType(TagLib::ASF::Picture::FrontCover);
        value.setMimeType(QImage::fromData(QByteArray::fromStdString(picture), "PNG").isNull() ? "image/jpeg"
                                                                                               : "image/png");
        value.setPicture(TagLib::ByteVector(picture.data(), static_cast<unsigned>(picture.size())));
        file.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(value));
        if (!file.save()) throw std::runtime_error("cannot add a picture to " + path);
    }
    if (wavpack) {
        // Neither does it into APE tags: a file name, a zero byte, the image.
        TagLib::WavPack::File file(path.c_str());
        // A length of 10 takes the nine characters of the name plus the terminating zero byte.
        const std::string value = std::string("cover.png", 10) + picture;
        file.APETag(true)->setItem(
            "Cover Art (Front)",
            TagLib::APE::Item("Cover Art (Front)",
                              TagLib::ByteVector(value.data(), static_cast<unsigned>(value.size())), true));
        if (!file.save()) throw std::runtime_error("cannot add a picture to " + path);
    }
}

}  // namespace sonvera::test
