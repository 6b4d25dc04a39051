#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonvera {

// A Windows-style profile file kept line by line, so that updating one key
// leaves every other byte of the file as it was.
//
// Rules: "[name]" starts a section; "key=value" lines belong to the section
// above them; names are trimmed and matched without regard to ASCII case; the
// first matching section and key win; values are trimmed and returned as
// stored (no quote handling). Lines starting with ';' or '#', lines without
// '=' and lines before the first section are kept but never matched.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string_view text);

    // The file's document: empty when the file does not exist, nothing when it
    // exists but cannot be read (so that it is never overwritten blindly).
    static std::optional<IniFile> Read(const std::string &path);

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string StringValue(std::string_view section, std::string_view key, const std::string &fallback) const;
    // A present value is read by ParseProfileInt; a missing one gives fallback.
    int IntValue(std::string_view section, std::string_view key, int fallback) const;

    // Replaces the key's value in its line, or adds "key=value" after the last
    // non-blank line of the section, or adds the section at the end. A value
    // is stored up to its first line break.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;
    // Writes a temporary file beside the target and renames it over it, so the
    // file is never left half-written. Returns false when anything fails.
    bool Write(const std::string &path) const;

private:
    struct Line {
        std::string text;
        std::string eol;  // "\n", "\r\n" or empty on an unterminated last line
    };
    struct KeyLine {
        std::size_t index;
        std::size_t valueStart;  // where the value begins in the line's text
    };

    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<KeyLine> FindKey(std::string_view section, std::string_view key) const;
    std::string NewLineEnding() const;
    void InsertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
};

// Decimal integer as the profile rules read it: leading blanks skipped, an
// optional sign, then digits up to the first other character. No digits reads
// as 0; a number beyond the int range is clamped to it.
int ParseProfileInt(std::string_view text);

}  // namespace sonvera
