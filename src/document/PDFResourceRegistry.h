#pragma once

#include <map>
#include <string_view>

#include "drawpdf/core/Exception.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

class PDFStream;

// One kind of shared resource, by key. Keys are kept in String::compare order, which is also the order the
// file tail writes them in. Adding names the resource with the kind's pattern and the registry's size, so
// names run 1, 2, 3, ... in order of first use.
template <class T>
class PDFResourceRegistry {
public:
    // A lookup that misses throws what the caller names (message number, or unreachable when 0).
    struct Miss {
        int messageNumber;
        int line;
    };

    explicit PDFResourceRegistry(std::string_view namePattern = {}) : namePattern_(namePattern) {}

    bool has(const Core::String& key) const { return entries_.find(key) != entries_.end(); }
    bool empty() const noexcept { return entries_.empty(); }
    std::size_t size() const noexcept { return entries_.size(); }

    void add(SmartPtr<T> resource)
    {
        const Core::String key = resource->getKey();
        T* stored = resource.get();
        entries_.insert_or_assign(key, std::move(resource));
        if (!namePattern_.empty())
            stored->setName(formatPattern(namePattern_, static_cast<int>(entries_.size())));
    }
    // Stores under a key of the caller's, leaving the resource's name alone.
    void addUnder(const Core::String& key, SmartPtr<T> resource) { entries_.insert_or_assign(key, std::move(resource)); }

    const SmartPtr<T>& get(const Core::String& key, Miss miss) const
    {
        const auto found = entries_.find(key);
        if (found == entries_.end())
            raise(miss);
        return found->second;
    }

    template <class F>
    void forEach(F&& visit) const
    {
        for (const auto& [key, resource] : entries_)
            visit(resource);
    }

private:
    [[noreturn]] static void raise(Miss miss)
    {
        if (miss.messageNumber == 0)
            throwAtCodeLocation(Core::UnreacheableCodeException(u"a resource that was never registered"), "PDFTrailer", miss.line);
        throwAtCodeLocation(Core::Exception(miss.messageNumber), "PDFTrailer", miss.line);
    }

    struct KeyOrder {
        bool operator()(const Core::String& a, const Core::String& b) const noexcept { return a.compare(b) < 0; }
    };

    std::string_view namePattern_;
    std::map<Core::String, SmartPtr<T>, KeyOrder> entries_;
};

} // namespace Drawing::PDF
