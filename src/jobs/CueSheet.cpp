/*
 * Reads cue sheets into plain CueSheet values through libcue. Raw bytes first pass through
 * CueTextAsUtf8, which keeps valid UTF-8 and otherwise maps each byte as Windows-1252. The text is
 * then parsed under a mutex and copied out into strings, so none of libcue's structures outlive
 * ParseCueSheet.
 */
#include "CueSheet.h"

#include <libcue.h>

#include <QStringDecoder>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace sonvera {
namespace {

// libcue's parser keeps its state in globals.
std::mutex cueParserMutex;

// Windows-1252's characters at 0x80-0x9F; Latin-1 has control codes there.
// The five bytes the code page leaves unassigned keep their Latin-1 meaning.
// clang-format off
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

bool IsUtf8(const std::string &bytes) {
    // All the bytes are decoded in one call and judged only by the error flag; empty text counts
    // as UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

std::string Cp1252ToUtf8(const std::string &bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x80 and from 0xA0 up keep the same code point, as in Latin-1, so 0xE9
        // becomes U+00E9; only 0x80-0x9F go through the table.
        text.append(byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte));
    }
    return text.toStdString();
}

// A null field reads as empty.
std::string Text(const char *text) { return text ? text : ""; }

}  // namespace

std::string CueTextAsUtf8(std::string bytes) {
    // Without this step, a leading byte order mark would stay at the front of the text handed to
    // the parser.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return IsUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes);
}

std::optional<CueSheet> ParseCueSheet(const std::string &text) {
    std::unique_ptr<Cd, decltype(&cd_delete)> cd(nullptr, cd_delete);
    {
        std::lock_guard lock(cueParserMutex);
        // Only the parse itself is locked; the unique_ptr owns the returned Cd and frees it with
        // cd_delete on every return path.
        cd.reset(cue_parse_string(text.c_str()));
    }
    if (!cd || cd_get_ntrack(cd.get()) < 1) return std::nullopt;
    CueSheet sheet;
    if (const Cdtext *cdtext = cd_get_cdtext(cd.get())) {
        sheet.title = Text(cdtext_get(PTI_TITLE, cdtext));
        sheet.performer = Text(cdtext_get(PTI_PERFORMER, cdtext));
        sheet.genre = Text(cdtext_get(PTI_GENRE, cdtext));
    }
    if (Rem *rem = cd_get_rem(cd.get())) sheet.date = Text(rem_get(REM_DATE, rem));
    // Tracks are numbered by their position from 1, not by the TRACK numbers the sheet writes.
    for (int i = 1; i <= cd_get_ntrack(cd.get()); ++i) {
        const Track *track = cd_get_track(cd.get(), i);
        // One unreadable track rejects the whole sheet.
        if (!track) return std::nullopt;
        CueTrack entry;
        entry.number = i;
        entry.file = Text(track_get_filename(track));
        entry.start = track_get_index(track, 1);
        if (const Cdtext *cdtext = track_get_cdtext(track)) {
            entry.title = Text(cdtext_get(PTI_TITLE, cdtext));
            entry.performer = Text(cdtext_get(PTI_PERFORMER, cdtext));
        }
        // A track without its INDEX 01 or its FILE has no place in any file.
        if (entry.file.empty() || entry.start < 0) return std::nullopt;
        sheet.tracks.push_back(std::move(entry));
    }
    return sheet;
}

std::optional<CueSheet> ReadCueSheet(const std::string &path, std::string *failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (failure) *failure = "Cannot read the cue sheet";
        return std::nullopt;
    }
    // The file is read whole and in binary, so its bytes reach CueTextAsUtf8 unchanged.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<CueSheet> sheet = ParseCueSheet(CueTextAsUtf8(std::move(bytes)));
    if (!sheet && failure) *failure = "Not a cue sheet: no track with a file and an INDEX 01 could be read";
    return sheet;
}

bool IsCueSheetPath(const std::string &path) {
    // Only the last four characters are lowered and compared, so "a.CUE" matches and "cue" does
    // not.
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char &c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".cue";
}

}  // namespace sonvera
