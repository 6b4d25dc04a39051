#pragma once

#include "ComponentError.h"

namespace sonvera::hr {

// ReadBlock at the end of a source that was cut short (the file's end came
// before its stream's): what was read before is all there is.
constexpr HRESULT E_SOURCE_CUT_OFF_ = static_cast<HRESULT>(0x80070026u);

}  // namespace sonvera::hr
