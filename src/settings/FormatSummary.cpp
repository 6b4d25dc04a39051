/*
 * Builds the format selector's items by applying each format's settings in turn to the one shared
 * writer and encoder, then reading its format text. Each item is stored at the index of its format
 * number, so the array's order does not depend on the order of kOutputFormats.
 */
#include "FormatSummary.h"

#include "ApplyFormatSettings.h"
#include "components/ComponentError.h"

namespace sonvera {

std::array<FormatSummaryItem, kOutputFormatCount> ComposeFormatSummary(const OutputSettings &s, AudioFile2 &writer,
                                                                       AudioFile2LameEnc &lameEnc) {
    std::array<FormatSummaryItem, kOutputFormatCount> items;
    for (const OutputFormatInfo &info : kOutputFormats) {
        FormatSummaryItem &item = items[static_cast<std::size_t>(info.format)];
        const std::string name = info.name;
        try {
            ApplyFormatSettings(info.format, s, writer, lameEnc);
            item.text = name + " [ " + writer.GetFormatText() + " ]";
        } catch (const ComponentError &e) {
            // The item keeps its place so that positions stay format numbers.
            item.text = name;
            // The message comes from what(), where CheckFormat uses reason().
            item.error = e.what();
        }
    }
    return items;
}

}  // namespace sonvera
