#include "drawpdf/core/Application.h"

#include <map>
#include <mutex>

#include "drawpdf/core/Exception.h"
#include "platform/codec/DefaultProfiles.h"

namespace Core {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<String, ByteArray> resources;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

SmartPtr<IO::Stream> streamOver(const ByteArray& bytes)
{
    SmartPtr<IO::MemoryStream> stream = makeSmart<IO::MemoryStream>(bytes.size());
    stream->write(bytes);
    stream->seek(0, IO::SeekOrigin::Begin);
    return stream;
}

} // namespace

void Application::registerResource(const String& name, ByteArray bytes)
{
    Registry& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.resources.insert_or_assign(name, std::move(bytes));
}

bool Application::unregisterResource(const String& name)
{
    Registry& shared = registry();
    std::lock_guard lock(shared.mutex);
    return shared.resources.erase(name) > 0;
}

SmartPtr<IO::Stream> Application::loadNonEncryptedResource(const String& name)
{
    {
        Registry& shared = registry();
        std::lock_guard lock(shared.mutex);
        const auto found = shared.resources.find(name);
        if (found != shared.resources.end())
            return streamOver(found->second);
    }
    // Built outside the lock: the first build takes a moment, and its own initialisation is thread-safe.
    if (name == String(DefaultProfiles::adobeRGB1998Name))
        return streamOver(DefaultProfiles::adobeRGB1998());
    String detail = String::concat(String(u"the host application provides no resource named \""), name);
    detail.append(u'"');
    throwAtCodeLocation(Exception(0, std::move(detail)), "Application", __LINE__);
}

} // namespace Core
