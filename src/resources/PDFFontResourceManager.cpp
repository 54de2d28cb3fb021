#include "resources/PDFFontResourceManager.h"

#include <unordered_set>

#include "document/PDFTrailer.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "platform/fonts/FontProgram.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFTextGlyphs.h"

namespace Drawing::PDF {

PDFFontResourceManager::PDFFontResourceManager(PDFTrailer* trailer, SmartPtr<Drawing::Font> font)
    : trailer_(trailer), font_(std::move(font))
{
    key_ = font_->getHashKey();
    program_ = trailer_->getResourceManager()->getFont(font_);
    if (program_->isStandard14() && (trailer_->isPDFA() || trailer_->isPDFX()))
        program_ = program_->getEmbeddableProgram();
}

PDFFontResourceManager::PDFFontResourceManager(PDFTrailer* trailer, SmartPtr<Drawing::Font> font,
                                               SmartPtr<Drawing::FontProgram> program)
    : trailer_(trailer), font_(std::move(font)), program_(std::move(program))
{
    key_ = font_->getHashKey();
    if (!program_)
        Core::throwNullPointer();
}

PDFFontResourceManager::~PDFFontResourceManager() = default;

void PDFFontResourceManager::checkStandard(const PDFSettings& settings) const
{
    for (const SmartPtr<PDFFontResource>& resource : resources_)
        resource->checkStandard(settings);
}

PDFFontResource& PDFFontResourceManager::addResource()
{
    auto resource = makeSmart<PDFFontResource>(trailer_, font_, program_, this);
    // A separator keeps the names of two managers apart: F1 with index 10 is F1_10, F11 with 0 F11_0.
    std::string name = name_.toUtf8();
    Core::Format::append(name, "_{0}", static_cast<int>(resources_.size()));
    resource->setName(Core::String::fromAscii(name));
    resources_.push_back(resource);
    return *resource;
}

bool PDFFontResourceManager::isCIDFont()
{
    if (resources_.empty())
        addResource();
    return resources_.front()->isCIDFont();
}

void PDFFontResourceManager::collectGlyphs(PDFTextGlyphs& glyphs)
{
    // A text that draws nothing makes no font: a resource would be written as an empty subset.
    if (glyphs.empty())
        return;
    if (resources_.empty())
        addResource();

    // The glyphs the resources do not hold yet, each counted once.
    const auto newGlyphsIn = [&glyphs](const PDFFontResource& resource) {
        std::unordered_set<std::int32_t> fresh;
        for (const PDFGlyphRun& run : glyphs.getRuns())
            for (const PDFGlyph& glyph : run.glyphs)
                if (!resource.holdsGlyph(glyph.glyph))
                    fresh.insert(glyph.glyph);
        return fresh.size();
    };
    const auto record = [](PDFFontResource& resource, std::uint32_t index, const PDFGlyphRun& run, PDFGlyph& glyph) {
        glyph.resource = index;
        // Most glyphs of a text were collected before.
        if (!resource.lookUpCode(glyph.glyph, glyph.code))
            glyph.code = resource.addGlyph(glyph.glyph, run.glyphText(glyph), run.script.isRTL());
    };

    // A composite font takes every text.
    std::size_t chosen = resources_.front()->isCIDFont() ? 0 : resources_.size();
    for (std::size_t i = 0; i < resources_.size() && chosen == resources_.size(); ++i)
        if (resources_[i]->hasRoomFor(newGlyphsIn(*resources_[i])))
            chosen = i;
    if (chosen < resources_.size()) {
        PDFFontResource& resource = *resources_[chosen];
        for (PDFGlyphRun& run : glyphs.runs())
            for (PDFGlyph& glyph : run.glyphs)
                record(resource, static_cast<std::uint32_t>(chosen), run, glyph);
        return;
    }

    // Too many new glyphs for any one resource: fill the last one, then new ones. A glyph another
    // resource already holds is drawn from there.
    std::size_t current = resources_.size() - 1;
    for (PDFGlyphRun& run : glyphs.runs()) {
        for (PDFGlyph& glyph : run.glyphs) {
            std::size_t target = current;
            if (!resources_[current]->holdsGlyph(glyph.glyph) && !resources_[current]->hasRoomFor(1)) {
                target = resources_.size();
                for (std::size_t i = 0; i < resources_.size(); ++i)
                    if (resources_[i]->holdsGlyph(glyph.glyph))
                        target = i;
                if (target == resources_.size()) {
                    addResource();
                    current = target;
                }
            }
            record(*resources_[target], static_cast<std::uint32_t>(target), run, glyph);
        }
    }
}

SmartPtr<PDFFontResource> PDFFontResourceManager::getFontResource(const Core::String& text)
{
    PDFTextGlyphs glyphs(*program_, text, false);
    collectGlyphs(glyphs);
    // The caller names the resource even for a text without glyphs (a field's empty value).
    if (resources_.empty())
        addResource();
    const PDFGlyph* first = glyphs.firstGlyph();
    return resources_[first ? first->resource : 0];
}

void PDFFontResourceManager::write(SmartPtr<PDFStream> out)
{
    for (std::size_t i = 0; i < resources_.size(); ++i)
        resources_[i]->writeFont(out, i == 0);
}

} // namespace Drawing::PDF
