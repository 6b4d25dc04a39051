#include "GaplessItem.h"

#include <cstdio>
#include <system_error>

#include <taglib/mp4file.h>

#include "AudioEncoder.h"
#include "CheckedFileStream.h"

namespace sonvera {

const char *const kGaplessItemName = "----:com.apple.iTunes:iTunSMPB";

std::string GaplessItemText(const GaplessCounts &counts) {
    // Twelve fields in hexadecimal, each after a space; only the second to the
    // fourth are used.
    char text[128];
    std::snprintf(text, sizeof text, " 00000000 %08llX %08llX %016llX", static_cast<unsigned long long>(counts.priming),
                  static_cast<unsigned long long>(counts.padding), static_cast<unsigned long long>(counts.length));
    std::string result = text;
    for (int i = 0; i < 8; ++i) result += " 00000000";
    return result;
}

void AddGaplessItem(const std::string &path, const GaplessCounts &counts) {
    CheckedFileStream stream(path, CheckedFileStream::Mode::ReadWrite);
    bool saved = false;
    if (!stream.error()) {
        TagLib::MP4::File file(&stream, false);
        if (file.isValid() && file.tag()) {
            const TagLib::String text(GaplessItemText(counts), TagLib::String::UTF8);
            file.tag()->setItem(kGaplessItemName, TagLib::MP4::Item(TagLib::StringList(text)));
            saved = file.save();
        }
    }
    // TagLib reports a short write as success; the stream knows better.
    if (const int error = stream.finish()) ThrowWriteError(path, std::generic_category().message(error));
    if (!saved) ThrowWriteError(path, "its gapless playback item could not be added");
}

}  // namespace sonvera
