#include "page/PDFFragmentPage.h"

#include <algorithm>
#include <unordered_set>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/core/Exception.h"
#include "platform/codec/ByteArrayZipper.h"

namespace Drawing::PDF {

namespace {

// Written with the file tail: the resource dictionary of a fragment or cell that nothing placed. Its
// number was taken when the fragment was made, and every number handed out must have its object (PDF/A
// allows no free entries); the images first drawn there are written with it.
class UnplacedResources final : public PDFObject {
public:
    UnplacedResources(PDFTrailer* trailer, SmartPtr<PDFPageResources> resources)
        : PDFObject(trailer), resources_(std::move(resources))
    {
    }

    void write(SmartPtr<PDFStream> out) override
    {
        if (!trailer()->hasObjectOffset(resources_->getObjectNumber()))
            resources_->write(out);
    }

private:
    SmartPtr<PDFPageResources> resources_;
};

} // namespace

PDFFragmentPage::PDFFragmentPage(PDFTrailer* trailer, const Drawing::SizeF& size) : PDFPage(trailer, size)
{
    trailer->addObject(makeSmart<UnplacedResources>(trailer, getResources()));
}

PDFFragmentPage::~PDFFragmentPage() = default;

void PDFFragmentPage::writeClip(const Drawing::PathList& paths)
{
    for (const SmartPtr<Drawing::Path>& path : paths) {
        if (!path)
            continue;
        if (path->isEmpty()) {
            // A clip path without geometry clips everything away.
            emit("0 0 0 0 re\nW\nn\n");
            continue;
        }
        writePath(path.get());
        emit("W\nn\n");
    }
}

bool PDFFragmentPage::drawsPart(const PDFFragmentPage& other) const
{
    // The parts form a graph without cycles, but one part may be reached along many paths.
    std::vector<const PDFFragmentPage*> pending{this};
    std::unordered_set<const PDFFragmentPage*> seen{this};
    while (!pending.empty()) {
        const PDFFragmentPage* page = pending.back();
        pending.pop_back();
        for (const PDFFragmentPage* part : page->parts_) {
            if (part == &other)
                return true;
            if (seen.insert(part).second)
                pending.push_back(part);
        }
    }
    return false;
}

void PDFFragmentPage::checkPart(const PDFFragmentPage& part) const
{
    if (&part == this || (drawnElsewhere_ && part.drawsPart(*this)))
        throwAtCodeLocation(Core::InvalidArgumentException(u"a fragment or pattern cell cannot be drawn into itself"),
                            "PDFFragmentPage", __LINE__);
}

void PDFFragmentPage::addPart(const PDFFragmentPage& part)
{
    if (std::find(parts_.begin(), parts_.end(), &part) == parts_.end()) {
        parts_.push_back(&part);
        part.drawnElsewhere_ = true;
    }
}

void PDFFragmentPage::writeResourcesOnce(SmartPtr<PDFStream> out)
{
    const SmartPtr<PDFPageResources> resources = getResources();
    if (!document().hasObjectOffset(resources->getObjectNumber()))
        resources->write(out);
}

void PDFFragmentPage::writeContentStream(SmartPtr<PDFStream> out, int objectNumber)
{
    const PDFTrailer& registry = document();
    // The recorded operators are read in place from the memory stream: one copy at most.
    Core::ByteArray readBack;
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    if (const Core::IO::MemoryStream* memory = content()->memoryStream()) {
        payload = memory->bytes().data();
        payloadSize = memory->bytes().size();
    } else {
        readBack = getContentBytes();
        payload = readBack.data();
        payloadSize = readBack.size();
    }
    Core::ByteArray compressed;
    if (registry.isCompressionEnabled()) {
        compressed = Core::ByteArrayZipper::compress(payload, payloadSize);
        payload = compressed.data();
        payloadSize = compressed.size();
    }
    out->writeFormatted("/Length {0}\n", payloadSize);
    if (registry.isCompressionEnabled())
        out->write(std::string_view("/Filter [/FlateDecode]\n"));
    endDictionary(*out);
    out->write(std::string_view("stream\r\n"));
    if (registry.isEncrypted())
        registry.getEncryption()->writeEncryptedBytes(out, payload, payloadSize, objectNumber);
    else
        out->writeBytes(payload, payloadSize);
    out->write(std::string_view("\r\nendstream\n"));
}

} // namespace Drawing::PDF
