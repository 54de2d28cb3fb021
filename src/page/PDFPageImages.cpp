// Images, ICC colours and marked content on pages.
#include <algorithm>
#include <cmath>

#include "document/PDFOutputIntent.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "page/PDFPage.h"
#include "platform/codec/IccProfile.h"
#include "resources/PDFICCColorProfileResource.h"
#include "resources/PDFImageResource.h"

namespace Drawing::PDF {

void PDFPage::drawImage(const SmartPtr<Drawing::Image>& image, float x, float y, float width, float height, int variant)
{
    // The requested size only decides whether anything is drawn; NaN draws nothing either.
    if (!(width > 0.0f) || !(height > 0.0f))
        return;
    const Drawing::Image& picture = *image;
    if (!std::isfinite(x) || !std::isfinite(y))
        throwAtCodeLocation(Core::InvalidArgumentException(u"an image's position must be finite"), "PDFPage", __LINE__);
    openBlock();
    PDFTrailer& registry = document();
    const Core::String key = PDFImageResource::makeKey(picture.getHashKey(), variant);
    if (!registry.hasImage(key))
        registry.addImage(makeSmart<PDFImageResource>(&registry, image, variant));
    resources_->addImage(key);
    // The image keeps its pixel size in the pending user space; its top-left corner is at (x, y) when
    // that space runs downwards, as the host's does.
    const Drawing::ImageSize size = picture.getSize();
    emit("{0} 0.00 0.00 {1} {2} {3} cm\n", size.width, -size.height, x, y + static_cast<float>(size.height));
    emit("/{0} Do\n", registry.getImageName(key));
    emit("Q\n");
    commitBlock();
}

void PDFPage::writeICCColor(const Drawing::Color& color, bool fill)
{
    const auto* icc = dynamic_cast<const Drawing::ICCColor*>(&color);
    if (!icc)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an ICC-based colour that is no ICC colour"), "PDFPage",
                            498);
    const SmartPtr<Drawing::ICCColorSpace>& space = icc->getICCColorSpace();
    const Drawing::ICCColorSpace& profile = *space;
    if (icc->getColorCount() != profile.getComponentCount())
        throwAtCodeLocation(Core::InvalidArgumentException(u"an ICC colour needs as many components as its profile"),
                            "PDFPage", __LINE__);
    const auto components = icc->getColors();
    if (!std::all_of(components.begin(), components.end(), [](float c) { return std::isfinite(c); }))
        throwAtCodeLocation(Core::InvalidArgumentException(u"an ICC colour's components must be finite"), "PDFPage",
                            __LINE__);
    PDFTrailer& registry = document();
    if (registry.isPDFX()) {
        // PDF/X-1a (ISO 15930-4) allows no ICC-based colour: the colour is written in CMYK or gray,
        // as its substitute or its profile's family gives it, like the RGB colours.
        Drawing::CMYKComponents cmyk;
        if (!PDFICCColorProfileResource::substituteCMYK(*icc, cmyk, "PDFPage", __LINE__)) {
            emit(fill ? "{0} g\n" : "{0} G\n", std::clamp(components[0], 0.0f, 1.0f));
            return;
        }
        writeColor(makeSmart<Drawing::CMYKColor>(cmyk), fill);
        return;
    }
    if (const SmartPtr<Drawing::ICCColorSpace> target = PDFOutputIntent::conversionTarget(registry, profile)) {
        // The output intent's profile is RGB, and device RGB under PDF/A is in its space.
        const std::vector<float> rgb = Drawing::Codec::IccProfile::convertColor(profile, *target, components);
        emit(fill ? "{0} {1} {2} rg\n" : "{0} {1} {2} RG\n", rgb[0], rgb[1], rgb[2]);
        PDFOutputIntent::warnConverted(registry, profile);
        return;
    }
    const Core::String& key = profile.getHashKey();
    if (!registry.hasICCProfile(key)) {
        // The colour space was checked by its header only; a profile readers cannot use never reaches the file.
        Drawing::Codec::IccProfile::validate(profile);
        registry.addICCProfile(makeSmart<PDFICCColorProfileResource>(&registry, space));
    }
    resources_->addICCProfile(key);
    emit(fill ? "/{0} cs\r" : "/{0} CS\r", registry.getICCProfileName(key));
    // Readers take components outside the profile's range of 0 to 1 as its nearest end; write what they use.
    for (const float component : components)
        emit("{0} ", std::clamp(component, 0.0f, 1.0f));
    emit(fill ? " sc\n" : " SC\n");
}

void PDFPage::beginMarkedContent(const Core::String& tag, int mcid)
{
    beginBlock();
    emit("/{0} << /MCID {1} >>\nBDC\n", tag, mcid);
    commitBlock();
}

void PDFPage::endMarkedContent()
{
    beginBlock();
    emit("EMC\n");
    commitBlock();
}

} // namespace Drawing::PDF
