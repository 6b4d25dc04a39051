#pragma once

#include <string>

#include "ConvertJob.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera {

// A job's picture with its bytes: those it holds, or else the source's own
// picture, read now with the tag component (whose fields are then the
// source's). Raises ComponentError when the source's tags cannot be read.
JobPicture LoadedPicture(DuvuvAraruruzeze2 &tags, const std::string &sourcePath, const JobPicture &picture);

// What a job keeps of the picture the tag component found in a source: only
// that there is one, and the size of a cover too large to carry.
JobPicture SourcePictureMark(DuvuvAraruruzeze2 &tags);

}  // namespace sonvera
