#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sonvera {

using HRESULT = std::int32_t;

// The handful of HRESULT values the components report.
namespace hr {
constexpr HRESULT S_OK_ = 0;
constexpr HRESULT E_FAIL_ = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_POINTER_ = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_NOINTERFACE_ = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_NOTIMPL_ = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_INVALIDARG_ = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_UNEXPECTED_ = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED_ = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_FILE_NOT_FOUND_ = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT REGDB_E_CLASSNOTREG_ = static_cast<HRESULT>(0x80040154u);
}  // namespace hr

// Raised by every failing component operation: the result code, the interface
// that failed and a reason a person can read (often the decoder's own text).
class ComponentError : public std::runtime_error {
public:
    ComponentError(HRESULT result, std::string interfaceName, const std::string &reason)
        : std::runtime_error(interfaceName + ": " + reason),
          result_(result),
          interface_(std::move(interfaceName)),
          reason_(reason) {}

    HRESULT result() const { return result_; }
    const std::string &interfaceName() const { return interface_; }
    const std::string &reason() const { return reason_; }

private:
    HRESULT result_;
    std::string interface_;
    std::string reason_;
};

}  // namespace sonvera
