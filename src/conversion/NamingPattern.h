#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EngineJob.h"

namespace sonvera {

// A pattern that names outputs from the tags, with folders below the output
// folder: "{albumartist}/{year} - {album}/{disc}-{track:02} {title}".
// Fields: title artist album comment year genre track, source (the source's
// base name), and every other carried tag by its lower-case name (disc and
// disctotal come from DISCNUMBER too). ":0N" pads a number to N digits.
class NamePattern {
public:
    // The pattern, or why it is refused (a brace left open, an unknown
    // format, a folder that would step out of the output folder).
    static NamePattern Parse(std::string_view text);
    const std::optional<std::string> &problem() const { return problem_; }

    // The output's place below the folder it goes to, each part cleaned as
    // names from tags are, never leaving that folder: folders that come out
    // empty are left out, and an empty base name is the source's.
    struct Expanded {
        std::vector<std::string> folders;
        std::string base;
    };
    Expanded Expand(const EngineJob &job) const;

private:
    struct Piece {
        bool field = false;
        std::string text;  // the literal text, or the field's lower-case name
        int width = 0;     // pad numbers to this many digits
    };
    using Component = std::vector<Piece>;

    std::vector<Component> components_;
    std::optional<std::string> problem_;
};

// Why the pattern text is refused; none when it can name outputs.
std::optional<std::string> NamingPatternProblem(std::string_view text);

// The source file's name without its last extension.
std::string SourceBaseName(const std::string &sourcePath);

}  // namespace sonvera
