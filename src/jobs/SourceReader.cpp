/*
 * Chooses the WMA or the general reader from the path's extension, and closes while swallowing
 * ComponentError.
 */
#include "SourceReader.h"

#include "SourceType.h"

namespace sonvera {

SourceReader SourceReader::ForPath(AudioComponents &components, const std::string &path) {
    return SourceReader(components, IsWmaSourceType(ClassifySourceType(path)));
}

void SourceReader::CloseQuietly() {
    try {
        Close();
    } catch (const ComponentError &) {
    }
}

}  // namespace sonvera
