#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "ComponentError.h"

namespace sonvera {

// Class and interface identifiers are kept as their registry text form.
using Guid = std::string;

// The root of every component interface: a counted reference and a typed
// interface lookup, as the components' contract expects.
class IUnknown {
public:
    static const Guid &iid() {
        static const Guid id = "{00000000-0000-0000-C000-000000000046}";
        return id;
    }
    static const char *interfaceName() { return "IUnknown"; }

    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;
    // Returns the object as the requested interface with one more reference,
    // or nullptr when it does not implement it.
    virtual IUnknown *QueryInterface(const Guid &iid) = 0;

protected:
    virtual ~IUnknown() = default;
};

// Implements the counting part of IUnknown for component classes.
template <typename... Interfaces>
class RefCounted : public Interfaces... {
public:
    unsigned long AddRef() override { return ++refs_; }
    unsigned long Release() override {
        const unsigned long left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<unsigned long> refs_{1};
};

// An owning, counted reference to an interface, like a smart COM pointer.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over one reference that the caller already holds.
    static ComPtr adopt(T *raw) {
        ComPtr p;
        p.ptr_ = raw;
        return p;
    }
    ComPtr(const ComPtr &other) : ptr_(other.ptr_) {
        if (ptr_) ptr_->AddRef();
    }
    ComPtr(ComPtr &&other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr &operator=(ComPtr other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (ptr_) std::exchange(ptr_, nullptr)->Release();
    }
    T *get() const { return ptr_; }
    // Every call through an empty reference fails the way the contract says.
    T *operator->() const {
        if (!ptr_) throw ComponentError(hr::E_POINTER_, T::interfaceName(), "no component instance");
        return ptr_;
    }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    T *ptr_ = nullptr;
};

// Looks up interface I on an object; an empty result when it is not there.
template <typename I>
ComPtr<I> queryInterface(IUnknown *object) {
    if (!object) return {};
    return ComPtr<I>::adopt(static_cast<I *>(object->QueryInterface(I::iid())));
}

}  // namespace sonvera
