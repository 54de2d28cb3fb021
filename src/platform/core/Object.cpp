#include "drawpdf/core/Object.h"

namespace Core {

Object::~Object() = default;

void Object::Release() const noexcept
{
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        finalRelease();
}

void Object::finalRelease() const noexcept
{
    delete this;
}

} // namespace Core
