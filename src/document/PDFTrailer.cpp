#include "document/PDFTrailer.h"

#include "document/PDFCatalog.h"
#include "document/PDFInfoObject.h"
#include "document/PDFStream.h"
#include "document/PDFViewerPreferences.h"
#include "document/PdfEncryption.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFLogicalStructure.h"
#include "platform/core/Random.h"

#ifndef DRAWPDF_VERSION
#define DRAWPDF_VERSION "0"
#endif

namespace Drawing::PDF {

namespace {

// Cross-reference entries hold offsets in exactly ten digits (ISO 32000-1, 7.5.4).
constexpr std::uint64_t largestOffset = 9'999'999'999ULL;
constexpr std::uint64_t noOffset = ~std::uint64_t{0};

} // namespace

PDFTrailer::PDFTrailer(PDFSettings settings, Core::DateTime creationTime, SmartPtr<PDFStream> output)
    : output_(std::move(output)), creationTime_(creationTime), settings_(std::move(settings)),
      producer_(Core::String::fromAscii("drawpdf " DRAWPDF_VERSION)),
      resourceManager_(makeSmart<Drawing::ResourceManagerImpl>())
{
    // Creation seconds little-endian, then four random bytes; the two halves are equal. The random half
    // comes from the operating system, so documents made in the same second differ.
    fileId_.resize(16);
    const auto seconds = static_cast<std::uint32_t>(creationTime_.getTotalSeconds());
    const Core::ByteArray random = Core::Math::randomBytes(4);
    for (std::size_t half = 0; half < 16; half += 8) {
        for (std::size_t i = 0; i < 4; ++i) {
            fileId_[half + i] = static_cast<std::uint8_t>(seconds >> (8 * i));
            fileId_[half + 4 + i] = random[i];
        }
    }
}

PDFTrailer::~PDFTrailer()
{
    life_->alive = false;
}

int PDFTrailer::getCatalogObjectNumber()
{
    if (catalogObjectNumber_ < 0)
        catalogObjectNumber_ = allocateObjectNumber();
    return catalogObjectNumber_;
}

int PDFTrailer::getPagesObjectNumber()
{
    if (pagesObjectNumber_ < 0)
        pagesObjectNumber_ = allocateObjectNumber();
    return pagesObjectNumber_;
}

void PDFTrailer::setObjectOffset(int objectNumber, std::uint64_t offset)
{
    if (objectNumber <= 0)
        return;
    const auto index = static_cast<std::size_t>(objectNumber);
    if (index >= objectOffsets_.size())
        objectOffsets_.resize(std::max(index + 1, objectOffsets_.size() * 2), noOffset);
    objectOffsets_[index] = offset;
}

bool PDFTrailer::hasObjectOffset(int objectNumber) const noexcept
{
    const auto index = static_cast<std::size_t>(objectNumber);
    return objectNumber > 0 && index < objectOffsets_.size() && objectOffsets_[index] != noOffset;
}

std::uint64_t PDFTrailer::getObjectOffset(int objectNumber) const noexcept
{
    return hasObjectOffset(objectNumber) ? objectOffsets_[static_cast<std::size_t>(objectNumber)] : 0;
}

int PDFTrailer::getPageObjectNumber(int pageIndex) const noexcept
{
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pageObjectNumbers_.size()))
        return 0;
    return pageObjectNumbers_[static_cast<std::size_t>(pageIndex)];
}

Drawing::SizeF PDFTrailer::getPageSize(int pageIndex) const noexcept
{
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pageSizes_.size()))
        return {};
    return pageSizes_[static_cast<std::size_t>(pageIndex)];
}

bool PDFTrailer::isJpegImageCompression() const
{
    const Core::String mode = settings_.imageCompression.toUpper();
    return mode == Core::String(u"JPEG") || mode == Core::String(u"PRESERVE");
}

Core::String PDFTrailer::getOptionalContentName(const Core::String& layerName) const
{
    if (!catalog_)
        Core::throwNullPointer();
    return catalog_->getOptionalContentName(layerName);
}

int PDFTrailer::getOptionalContentObjectNumber(const Core::String& layerName) const
{
    if (!catalog_)
        Core::throwNullPointer();
    return catalog_->getOptionalContentObjectNumber(layerName);
}

void PDFTrailer::setEncryption(SmartPtr<PdfEncryption> encryption)
{
    encryption_ = std::move(encryption);
}

SmartPtr<PdfEncryption> PDFTrailer::getEncryption() const
{
    return encryption_;
}

void PDFTrailer::setStructTreeRoot(SmartPtr<PDFLogicalStructure> root)
{
    structTreeRoot_ = std::move(root);
}

SmartPtr<PDFLogicalStructure> PDFTrailer::getStructTreeRoot() const
{
    return structTreeRoot_;
}

SmartPtr<AcroForm> PDFTrailer::getAcroForm() const
{
    return acroForm_;
}

SmartPtr<AcroForm> PDFTrailer::ensureAcroForm()
{
    if (!acroForm_)
        acroForm_ = makeSmart<AcroForm>(this);
    return acroForm_;
}

void PDFTrailer::setViewerPreferences(SmartPtr<PDFViewerPreferences> preferences)
{
    viewerPreferences_ = std::move(preferences);
}

SmartPtr<PDFViewerPreferences> PDFTrailer::getViewerPreferences() const
{
    return viewerPreferences_;
}

Core::String PDFTrailer::getFileIdHex() const
{
    std::string hex;
    hex.reserve(32);
    for (const std::uint8_t byte : fileId_)
        Core::Format::append(hex, "{0:X02}", byte);
    return Core::String::fromAscii(hex);
}

bool PDFTrailer::hasFont(const Core::String& key) const
{
    return fonts_.has(key);
}

void PDFTrailer::addFont(SmartPtr<PDFFontResourceManager> manager)
{
    fonts_.add(std::move(manager));
}

SmartPtr<PDFFontResourceManager> PDFTrailer::getFont(const Core::String& key) const
{
    return fonts_.get(key, {24000, 212});
}

void PDFTrailer::writeResources()
{
    const SmartPtr<PDFStream> out = output_;
    const auto writeAll = [&out](const SmartPtr<PDFResource>& resource) { resource->write(out); };
    fonts_.forEach([&out](const SmartPtr<PDFFontResourceManager>& manager) { manager->write(out); });
    graphicsStates_.forEach(writeAll);
    xObjects_.forEach(writeAll);
    spotColors_.forEach(writeAll);
    iccProfiles_.forEach(writeAll);
    gradients_.forEach(writeAll);
    patterns_.forEach(writeAll);
    for (const SmartPtr<PDFObject>& object : deferredObjects_)
        object->write(out);
    for (const SmartPtr<PDFObject>& script : scripts_)
        script->write(out);
    // An image first drawn in a fragment that was never placed, or in a pattern cell, has its number
    // but no page to write it; images already written write nothing.
    images_.forEach(writeAll);
    if (encryption_)
        encryption_->write(out);
    if (structTreeRoot_)
        structTreeRoot_->write(out);
}

void PDFTrailer::writeFileId(PDFStream& out)
{
    const Core::String hex = getFileIdHex();
    out.writeFormatted("/ID [<{0}><{0}>]\r", hex);
}

void PDFTrailer::writeCrossReferenceTable(PDFStream& out, int size)
{
    out.write(std::string_view("xref\n"));
    out.writeFormatted("0 {0}\n", size);
    // Numbers that were handed out but never written are free entries, chained from entry 0 in
    // ascending order (ISO 32000-1, 7.5.4); under PDF/A every number must have its object.
    std::vector<int> freeNumbers;
    if (!isPDFA()) {
        for (int n = 1; n < size; ++n) {
            if (!hasObjectOffset(n))
                freeNumbers.push_back(n);
        }
    }
    std::size_t nextFree = 0;
    const auto nextFreeNumber = [&]() { return nextFree < freeNumbers.size() ? freeNumbers[nextFree] : 0; };
    out.writeFormatted("{0:D010} 65535 f \n", nextFreeNumber());
    for (int n = 1; n < size; ++n) {
        if (!hasObjectOffset(n)) {
            if (isPDFA())
                throwAtCodeLocation(Core::Exception(24015), "PDFTrailer", 104);
            ++nextFree;
            out.writeFormatted("{0:D010} 00001 f \n", nextFreeNumber());
            continue;
        }
        const std::uint64_t offset = getObjectOffset(n);
        if (offset > largestOffset)
            throwAtCodeLocation(Core::IOException(u"the file has grown past what a cross-reference table can address"),
                                "PDFTrailer", __LINE__);
        out.writeFormatted("{0:D010} 00000 n \n", offset);
    }
}

void PDFTrailer::writeTrailer()
{
    const SmartPtr<PDFStream> out = output_;
    PDFInfoObject info(this, title_, author_, subject_, keywords_, producer_);
    info.write(out);
    if (viewerPreferences_)
        viewerPreferences_->write(out);
    writeResources();

    const std::uint64_t crossReference = out->getPosition();
    const int size = lastObjectNumber_ + 1;
    writeCrossReferenceTable(*out, size);
    out->write(std::string_view("trailer\n<<\n"));
    out->writeFormatted("/Size {0}\n", size);
    out->writeFormatted("/Info {0} 0 R\n", info.getObjectNumber());
    out->writeFormatted("/Root {0} 0 R\n", getCatalogObjectNumber());
    if (isEncrypted() || isPDFA() || isPDFX())
        writeFileId(*out);
    if (encryption_)
        out->writeFormatted("/Encrypt {0} 0 R\n", encryption_->getObjectNumber());
    out->write(std::string_view(">>\nstartxref\n"));
    out->writeFormatted("{0}\n", crossReference);
    out->write(std::string_view("%%EOF\n"));
}

} // namespace Drawing::PDF
