#pragma once

#include <atomic>

#include "drawpdf/core/Export.h"

namespace Core {

// Base of every reference-counted object. The count is intrusive: SmartPtr takes and drops references,
// and the object deletes itself when the last one goes.
class DRAWPDF_API Object {
public:
    Object() noexcept = default;
    // A copy is a new object: it starts without references of its own.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    void AddRef() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept;
    int getReferenceCount() const noexcept { return references_.load(std::memory_order_relaxed); }

protected:
    // Called when the last reference is dropped; destroys the object.
    virtual void finalRelease() const noexcept;

private:
    mutable std::atomic<int> references_{0};
};

} // namespace Core
