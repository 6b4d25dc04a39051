#include "FormatSummary.h"

#include "ApplyFormatSettings.h"
#include "components/ComponentError.h"

namespace sonvera {

const char *FormatName(OutputFormat format) {
    switch (format) {
    case OutputFormat::Mp3: return "MP3";
    case OutputFormat::Wma: return "WMA";
    case OutputFormat::Wav: return "WAV";
    case OutputFormat::Ogg: return "OGG";
    case OutputFormat::Mp2: return "MP2";
    }
    return "";
}

std::array<FormatSummaryItem, 5> ComposeFormatSummary(const OutputSettings &s, AudioFile2 &writer,
                                                      AudioFile2LameEnc &lameEnc) {
    std::array<FormatSummaryItem, 5> items;
    for (int i = 0; i < 5; ++i) {
        const auto format = static_cast<OutputFormat>(i);
        const std::string name = FormatName(format);
        try {
            ApplyFormatSettings(format, s, writer, lameEnc);
            items[i].text = name + " [ " + writer.GetFormatText() + " ]";
        } catch (const ComponentError &e) {
            // The item keeps its place so that positions stay format numbers.
            items[i].text = name;
            items[i].error = e.what();
        }
    }
    return items;
}

}  // namespace sonvera
