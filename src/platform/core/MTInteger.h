#pragma once

#include <atomic>

namespace Core::Threading {

// An int that several threads may increment and read: each increment is one atomic step, so no two
// callers ever see the same new value. A copy takes the value at the moment of copying.
class MTInteger {
public:
    MTInteger(int value = 0) noexcept : value_(value) {}
    MTInteger(const MTInteger& other) noexcept : value_(other.get()) {}
    MTInteger& operator=(const MTInteger& other) noexcept
    {
        value_.store(other.get());
        return *this;
    }

    // Adds one and returns the value after the addition.
    int increment() noexcept { return value_.fetch_add(1) + 1; }
    int get() const noexcept { return value_.load(); }
    operator int() const noexcept { return get(); }

private:
    std::atomic<int> value_;
};

} // namespace Core::Threading
