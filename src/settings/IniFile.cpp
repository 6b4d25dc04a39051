/*
 * Keeps a profile file as a vector of lines, each with its own line ending, so that reading or
 * updating one key rewrites nothing else. The constructor splits the text on '\n' and moves a
 * preceding '\r' into the ending. Lookups go through FindSection, SectionEnd and FindKey, matching
 * trimmed names without regard to ASCII case. SetValue edits the found line in place, or inserts
 * new lines using the file's own ending. Read and Write wrap this with QFile and QSaveFile.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>

namespace sonvera {

namespace {

// The blanks that Trim and ParseProfileInt skip; '\n' is not among them because lines are split on
// it before any trimming.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    // Example: "  a b \t" gives first 2 and last 4, so the result is "a b".
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded; the bytes of UTF-8 characters compare exactly, so
        // non-ASCII names match only as written.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A UTF-8 byte order mark at the start of the file is not part of the first line's syntax.
std::string_view WithoutBom(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    return text.starts_with(bom) ? text.substr(bom.size()) : text;
}

std::optional<std::string_view> SectionName(std::string_view text) {
    const std::string_view line = Trim(text);
    if (!line.starts_with('[')) return std::nullopt;
    // The first ']' closes the name and the rest of the line is ignored, so "[a] ; x" is section a
    // and "[ general ]" is general.
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view text) {
    const std::string_view line = Trim(text);
    return line.starts_with(';') || line.starts_with('#');
}

}  // namespace

int ParseProfileInt(std::string_view text) {
    // On an all-blank string find_first_not_of gives npos; taking the min with size turns that
    // into an empty view instead of an out-of-range substr, which would throw.
    std::string_view s = text.substr(std::min(text.size(), text.find_first_not_of(kBlanks)));
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Digits stop at the first other character: "12abc" reads 12, while "-" or "abc" read 0.
    const auto digitsEnd = s.find_first_not_of("0123456789");
    s = s.substr(0, digitsEnd);
    if (s.empty()) return 0;

    long long magnitude = 0;
    // s holds only digits, so from_chars fails here only by overflow, and a magnitude beyond long
    // long goes straight to the int limit.
    if (std::from_chars(s.data(), s.data() + s.size(), magnitude).ec == std::errc::result_out_of_range) {
        return negative ? INT_MIN : INT_MAX;
    }
    const long long value = negative ? -magnitude : magnitude;
    // Example: "-3000000000" gives magnitude 3000000000 and value -3000000000, which is clamped to
    // INT_MIN.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

IniFile::IniFile(std::string_view text) {
    // Empty text gives no lines. A final '\n' adds no empty line after it, so "a\n" is one line
    // with eol "\n", and Text() gives back the same bytes.
    while (!text.empty()) {
        const auto newline = text.find('\n');
        Line line;
        if (newline == std::string_view::npos) {
            line.text = std::string(text);
            text = {};
        } else {
            std::string_view content = text.substr(0, newline);
            line.eol = "\n";
            // Only a '\r' directly before '\n' belongs to the ending; a lone '\r' stays in the
            // line's text.
            if (content.ends_with('\r')) {
                content.remove_suffix(1);
                line.eol = "\r\n";
            }
            line.text = std::string(content);
            text.remove_prefix(newline + 1);
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<IniFile> IniFile::Read(const std::string &path) {
    QFile file(QString::fromStdString(path));
    // A missing file reads as an empty document, so that a first SetValue and Write can create it.
    if (!file.exists()) return IniFile();
    // A pipe would block the read; neither it nor a folder is ours to replace.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so a failed read shows only in error().
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return IniFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Only the first line can carry the byte order mark, so only that line is stripped before
        // matching.
        const auto name = SectionName(i == 0 ? WithoutBom(lines_[i].text) : lines_[i].text);
        // The first matching header wins; a later section with the same name is never read or
        // written.
        if (name && SameName(*name, Trim(section))) return i;
    }
    return std::nullopt;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
    return i;
}

std::optional<IniFile::KeyLine> IniFile::FindKey(std::string_view section, std::string_view key) const {
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const std::string &text = lines_[i].text;
        const auto equals = text.find('=');
        // Comment lines are skipped even when they contain '='. The key is whatever precedes the
        // first '=', so a value may itself contain '='.
        if (equals == std::string::npos || IsComment(text)) continue;
        if (!SameName(Trim(std::string_view(text).substr(0, equals)), Trim(key))) continue;
        const auto valueStart = text.find_first_not_of(kBlanks, equals + 1);
        // valueStart skips the blanks after '='; for "k = " it equals the text's size, an empty
        // value.
        return KeyLine{i, valueStart == std::string::npos ? text.size() : valueStart};
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    const auto found = FindKey(section, key);
    if (!found) return std::nullopt;
    // A lone carriage return ends the value: SetValue could not store what follows it.
    std::string_view value = std::string_view(lines_[found->index].text).substr(found->valueStart);
    return std::string(Trim(value.substr(0, value.find('\r'))));
}

std::string IniFile::StringValue(std::string_view section, std::string_view key, const std::string &fallback) const {
    return Value(section, key).value_or(fallback);
}

int IniFile::IntValue(std::string_view section, std::string_view key, int fallback) const {
    const auto value = Value(section, key);
    return value ? ParseProfileInt(*value) : fallback;
}

// New lines take the first ending found, so a CRLF file gets CRLF lines. A file with no terminated
// line, including an empty one, gets "\n".
std::string IniFile::NewLineEnding() const {
    for (const Line &line : lines_) {
        if (!line.eol.empty()) return line.eol;
    }
    return "\n";
}

void IniFile::InsertLine(std::size_t at, std::string text) {
    const std::string eol = NewLineEnding();
    // An unterminated last line must get an ending before anything follows it, or Text() would run
    // the new line onto it.
    if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), eol});
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would turn the rest of the value into lines of its own.
    value = value.substr(0, value.find_first_of("\r\n"));
    if (const auto found = FindKey(section, key)) {
        Line &line = lines_[found->index];
        // The key's name and spacing up to valueStart are kept, so "k = old" becomes "k = new".
        line.text = line.text.substr(0, found->valueStart) + std::string(value);
        return;
    }
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (const auto header = FindSection(section)) {
        std::size_t last = SectionEnd(*header);
        while (last > *header + 1 && Trim(lines_[last - 1].text).empty()) --last;
        InsertLine(last, entry);
        return;
    }
    // A new section and its entry are appended at the end of the document.
    InsertLine(lines_.size(), "[" + std::string(section) + "]");
    InsertLine(lines_.size(), entry);
}

std::string IniFile::Text() const {
    std::string text;
    // Text plus eol for each line reproduces the read bytes exactly for lines left untouched.
    for (const Line &line : lines_) text += line.text + line.eol;
    return text;
}

bool IniFile::Write(const std::string &path) const {
    // No direct-write fallback: a folder we cannot create files in fails
    // rather than risking a half-written file.
    // Unbuffered: QSaveFile's commit does not notice a failed flush of its
    // buffer (a full disk) and would rename an empty file over the old one.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const std::string text = Text();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.flush()) {
        // A short write or a failed flush cancels the save, so the old file is kept as it was.
        file.cancelWriting();
        return false;
    }
    // commit renames the temporary file over the target; its result is the result of Write.
    return file.commit();
}

}  // namespace sonvera
