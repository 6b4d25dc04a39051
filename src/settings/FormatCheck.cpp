/*
 * Turns what the writer says about one format into a FormatCheck. ApplyFormatSettings configures
 * the writer and encoder, GetFormatText describes the result, and ReadFormatText splits that text
 * at its marks. A ComponentError thrown while applying becomes a refusal carrying its reason, so
 * callers get one kind of result either way.
 */
#include "FormatCheck.h"

#include "ApplyFormatSettings.h"
#include "components/ComponentError.h"

namespace sonvera {

FormatCheck ReadFormatText(const std::string &text) {
    FormatCheck check;
    std::string rest = text;
    // The refusal mark is cut first, so everything after it lands in refusal, including a note
    // mark that follows it. The note is then sought only in the text before the refusal.
    if (const auto at = rest.find(kFormatTextRefusal); at != std::string::npos) {
        check.refusal = rest.substr(at + std::char_traits<char>::length(kFormatTextRefusal));
        rest.resize(at);
    }
    if (const auto at = rest.find(kFormatTextNote); at != std::string::npos) {
        check.note = rest.substr(at + std::char_traits<char>::length(kFormatTextNote));
        rest.resize(at);
    }
    check.description = rest;
    return check;
}

FormatCheck CheckFormat(OutputFormat format, const OutputSettings &settings, AudioFile2 &writer,
                        AudioFile2LameEnc &lameEnc) {
    try {
        ApplyFormatSettings(format, settings, writer, lameEnc);
        return ReadFormatText(writer.GetFormatText());
    } catch (const ComponentError &e) {
        FormatCheck check;
        check.refusal = e.reason();
        return check;
    }
}

}  // namespace sonvera
