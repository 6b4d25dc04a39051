/*
 * Parses a naming pattern into one component per '/'-separated part, each a list of literal and
 * field pieces. Expand renders those pieces for a job as cleaned folder names and a base name. A
 * refused pattern keeps only its reason, and Expand then names the output after the source.
 */
#include "NamingPattern.h"

#include <taglib/id3v1genres.h>

#include <algorithm>
#include <cctype>

#include "FileNameText.h"
#include "jobs/CueJobs.h"

namespace sonvera {
namespace {

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Lower(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Joins every non-empty value with ", ": {"A", "", "B"} gives "A, B". A missing key gives an empty
// string.
std::string FirstOf(const TagFieldMap &fields, const std::string &key) {
    const auto found = fields.find(key);
    if (found == fields.end()) return {};
    std::string joined;
    for (const std::string &value : found->second)
        if (!value.empty()) joined += (joined.empty() ? "" : ", ") + value;
    return joined;
}

// "2/3" holds a number and a total.
std::string NumberPart(const std::string &value) { return value.substr(0, value.find('/')); }
// "2/3" gives "3", and with no slash there is no total. NumberPart keeps a slash-less value whole.
std::string TotalPart(const std::string &value) {
    const auto slash = value.find('/');
    return slash == std::string::npos ? std::string() : value.substr(slash + 1);
}

std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Known names map to the typed tags, where a year or track of zero or less and a negative genre
// index count as absent. Any other name is looked up upper-cased among the carried fields, so
// {albumartist} reads ALBUMARTIST.
std::string FieldValue(const std::string &name, const EngineJob &job) {
    const JobTags &tags = job.tags;
    const auto number = [](int value) { return value > 0 ? std::to_string(value) : std::string(); };
    if (name == "title") return tags.title;
    if (name == "artist") return tags.artist;
    if (name == "album") return tags.album;
    if (name == "comment" || name == "comments") return tags.comments;
    if (name == "year" || name == "date") return number(tags.year);
    if (name == "track" || name == "tracknumber") return number(tags.track);
    if (name == "genre") return tags.genre >= 0 ? TagLib::ID3v1::genre(tags.genre).to8Bit(true) : std::string();
    if (name == "source") return SourceBaseName(job.sourcePath) + CueTrackSuffix(job.cueTrack);
    const TagFieldMap &other = tags.otherFields;
    // " 2/3" in DISCNUMBER gives disc "2". Disctotal prefers DISCTOTAL and only otherwise takes
    // what follows DISCNUMBER's slash.
    if (name == "disc" || name == "discnumber") return Trimmed(NumberPart(FirstOf(other, "DISCNUMBER")));
    if (name == "disctotal" || name == "totaldiscs") {
        const std::string total = FirstOf(other, "DISCTOTAL");
        return Trimmed(total.empty() ? TotalPart(FirstOf(other, "DISCNUMBER")) : total);
    }
    return FirstOf(other, Upper(name));
}

// Only all-digit values are padded: "7" at width 2 becomes "07", while "7a" and "123" stay as they
// are.
std::string Padded(std::string value, int width) {
    const bool digits =
        !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && static_cast<int>(value.size()) < width) value.insert(0, width - value.size(), '0');
    return value;
}

std::string At(std::size_t position) { return " at character " + std::to_string(position + 1); }

}  // namespace

// Only the last '/' and last '.' count: "a/b.c.flac" gives "b.c". A name with no dot, or whose
// only dot leads, gives an empty string.
std::string SourceBaseName(const std::string &sourcePath) {
    const auto slash = sourcePath.rfind('/');
    const std::string fileName = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(0, dot);
}

NamePattern NamePattern::Parse(std::string_view text) {
    NamePattern pattern;
    const auto refuse = [&pattern](std::string why) {
        pattern.components_.clear();
        pattern.problem_ = std::move(why);
        return pattern;
    };
    if (text.empty()) return refuse("the pattern is empty");
    if (text.front() == '/') return refuse("the pattern starts with '/': its folders go below the output folder");
    // There is always a current component to append to. Each '/' starts the next one, so "a//b"
    // has an empty middle component.
    pattern.components_.emplace_back();
    std::string literal;
    const auto endLiteral = [&] {
        if (!literal.empty()) pattern.components_.back().push_back({false, std::move(literal), 0});
        literal.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '}' reaches here only outside a field, since a field's closing brace is skipped by
        // setting i to it.
        if (c == '}') return refuse("a '}' without its '{'" + At(i));
        if (c == '/') {
            endLiteral();
            pattern.components_.emplace_back();
            continue;
        }
        if (c != '{') {
            literal += c;
            continue;
        }
        const std::size_t close = text.find('}', i);
        const std::size_t nextOpen = text.find('{', i + 1);
        // A second '{' before the first '}' leaves this brace open: "{a{b}" is refused at
        // character 1.
        if (close == std::string_view::npos || nextOpen < close) return refuse("the '{'" + At(i) + " is not closed");
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        const std::size_t colon = inside.find(':');
        const std::string_view name = inside.substr(0, colon);
        if (name.empty()) return refuse("a field without a name" + At(i));
        if (!std::all_of(name.begin(), name.end(), IsNameCharacter))
            return refuse("the field {" + std::string(inside) +
                          "} has a name of other characters than letters, "
                          "digits and '_'");
        int width = 0;
        if (colon != std::string_view::npos) {
            const std::string_view conversion = inside.substr(colon + 1);
            // Accepts '0' and then one or two digits, the first not zero. ":02" pads to 2 and
            // ":010" to 10, while ":00", ":2" and ":0123" are refused.
            const bool padding =
                conversion.size() >= 2 && conversion.size() <= 3 && conversion[0] == '0' && conversion[1] >= '1' &&
                std::all_of(conversion.begin() + 1, conversion.end(), [](char d) { return d >= '0' && d <= '9'; });
            if (!padding)
                return refuse("unknown format \":" + std::string(conversion) + "\" in {" + std::string(inside) +
                              "}: only :0N, which pads numbers to N digits ({track:02})");
            width = std::stoi(std::string(conversion.substr(1)));
        }
        endLiteral();
        pattern.components_.back().push_back({true, Lower(std::string(name)), width});
        i = close;
    }
    endLiteral();
    // Only folder parts that are exactly "." or ".." alone are refused: "a/../b" is refused, but
    // "a/..x/b" is not.
    for (std::size_t i = 0; i + 1 < pattern.components_.size(); ++i) {
        const Component &folder = pattern.components_[i];
        if (folder.size() == 1 && !folder[0].field && (folder[0].text == ".." || folder[0].text == "."))
            return refuse("the folder \"" + folder[0].text + "\" would leave the output folder's tree");
    }
    // An empty last component means the text ended in '/', as in "{artist}/".
    if (pattern.components_.back().empty()) return refuse("the pattern ends with '/': it names folders but no file");
    return pattern;
}

NamePattern::Expanded NamePattern::Expand(const EngineJob &job) const {
    // Text between fields stays only between values that are there: with no
    // year, "{year} - {album}" is "Album", and "{artist} ({year})" "Artist".
    const auto render = [&job](const Component &component) {
        // Literal text waits in pending. An empty value discards the text before it, and text
        // before the first value is kept only if no empty field came first. Trailing text is
        // dropped after an empty last field. So "Disc {disc}" with no disc renders empty.
        std::string out, pending;
        bool anyValue = false, anyField = false, lastFieldEmpty = false;
        for (const Piece &piece : component) {
            if (!piece.field) {
                pending += piece.text;
                continue;
            }
            const std::string value = CleanForFileName(Padded(FieldValue(piece.text, job), piece.width));
            if (value.empty()) {
                pending.clear();
                lastFieldEmpty = anyField = true;
                continue;
            }
            if (anyValue || !anyField) out += pending;
            out += value;
            pending.clear();
            anyValue = anyField = true;
            lastFieldEmpty = false;
        }
        if (!lastFieldEmpty) out += pending;
        return VisibleName(Trimmed(CleanForFileName(std::move(out))));
    };
    Expanded expanded;
    // A refused pattern names the output as if there were none: the source's base name with the
    // cue track's suffix.
    if (problem_ || components_.empty()) {
        expanded.base = SourceBaseName(job.sourcePath) + CueTrackSuffix(job.cueTrack);
        return expanded;
    }
    for (std::size_t i = 0; i + 1 < components_.size(); ++i) {
        // Each folder is cut to kMaxFileNameBytes. A folder that renders empty is left out rather
        // than becoming an empty path part.
        std::string folder = CutToBytes(render(components_[i]), kMaxFileNameBytes);
        if (!folder.empty()) expanded.folders.push_back(std::move(folder));
    }
    expanded.base = render(components_.back());
    if (expanded.base.empty()) expanded.base = SourceBaseName(job.sourcePath) + CueTrackSuffix(job.cueTrack);
    return expanded;
}

std::optional<std::string> NamingPatternProblem(std::string_view text) { return NamePattern::Parse(text).problem(); }

}  // namespace sonvera
