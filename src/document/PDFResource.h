#pragma once

#include "document/PDFObject.h"

namespace Drawing::PDF {

// An object shared by every page that uses it: registered once per document under a key made from what
// makes it distinct, and named by the registry ("Im1", "GS2", ...).
class PDFResource : public PDFObject {
public:
    using PDFObject::PDFObject;

    virtual Core::String getKey() const = 0;
    const Core::String& getName() const noexcept { return name_; }
    void setName(Core::String name) { name_ = std::move(name); }

private:
    Core::String name_;
};

} // namespace Drawing::PDF
