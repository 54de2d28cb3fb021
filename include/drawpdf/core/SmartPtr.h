#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "drawpdf/core/Export.h"

namespace Core {
// Throws Core::NullPointerException with the smart pointer's code location.
[[noreturn]] DRAWPDF_API void throwNullPointer();
} // namespace Core

// Intrusive reference-counting pointer over Core::Object. Dereferencing a null pointer throws
// Core::NullPointerException: that is the library's check for an object that was never created.
template <class T>
class SmartPtr {
public:
    SmartPtr() noexcept = default;
    SmartPtr(std::nullptr_t) noexcept {}
    SmartPtr(T* object) noexcept : object_(object) { acquire(); }
    SmartPtr(const SmartPtr& other) noexcept : object_(other.object_) { acquire(); }
    SmartPtr(SmartPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPtr(const SmartPtr<U>& other) noexcept : object_(other.get()) { acquire(); }
    ~SmartPtr() { release(); }

    // Takes the new reference before dropping the old one, so assigning an object to itself is safe.
    SmartPtr& operator=(T* object) noexcept
    {
        if (object)
            object->AddRef();
        T* old = object_;
        object_ = object;
        if (old)
            old->Release();
        return *this;
    }
    SmartPtr& operator=(const SmartPtr& other) noexcept { return *this = other.object_; }
    SmartPtr& operator=(SmartPtr&& other) noexcept
    {
        if (this != &other) {
            release();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t) noexcept { return *this = static_cast<T*>(nullptr); }

    T* operator->() const
    {
        if (!object_)
            Core::throwNullPointer();
        return object_;
    }
    T& operator*() const { return *operator->(); }
    T* get() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    template <class U>
    SmartPtr<U> cast() const noexcept { return SmartPtr<U>(dynamic_cast<U*>(object_)); }

    friend bool operator==(const SmartPtr& a, const SmartPtr& b) noexcept { return a.object_ == b.object_; }
    friend bool operator==(const SmartPtr& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

private:
    void acquire() noexcept
    {
        if (object_)
            object_->AddRef();
    }
    void release() noexcept
    {
        if (object_)
            std::exchange(object_, nullptr)->Release();
    }

    T* object_ = nullptr;
};

// Creates a reference-counted object and hands out its first reference.
template <class T, class... Args>
SmartPtr<T> makeSmart(Args&&... args)
{
    return SmartPtr<T>(new T(std::forward<Args>(args)...));
}
