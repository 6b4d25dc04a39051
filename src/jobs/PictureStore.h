#pragma once

#include <memory>
#include <string>

namespace sonvera {

// The tracks of an album mostly carry the same cover: jobs whose pictures
// hold the same bytes share one copy of them, for as long as any job holds it.
// Safe to call from several threads.
std::shared_ptr<const std::string> SharedPictureBytes(std::shared_ptr<const std::string> bytes);

}  // namespace sonvera
