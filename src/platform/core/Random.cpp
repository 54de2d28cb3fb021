#include "platform/core/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <mutex>
#include <random>

#include "drawpdf/core/Exception.h"

namespace Core::Math {

namespace {

struct SharedEngine {
    SharedEngine() : engine(std::random_device()()) {}

    std::mutex mutex;
    std::mt19937 engine;
};

SharedEngine& sharedEngine()
{
    static SharedEngine shared;
    return shared;
}

} // namespace

int rand(int low, int high)
{
    if (low > high)
        throwAtCodeLocation(InvalidArgumentException(u"the low end of a random range is above its high end"), "Random",
                            __LINE__);
    std::uniform_int_distribution<int> distribution(low, high);
    SharedEngine& shared = sharedEngine();
    std::lock_guard lock(shared.mutex);
    return distribution(shared.engine);
}

ByteArray randomBytes(std::size_t n)
{
    ByteArray bytes(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = getrandom(bytes.data() + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwAtCodeLocation(Exception(0, String(u"the system's random source failed")), "Random", __LINE__);
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace Core::Math
