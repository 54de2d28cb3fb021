#pragma once

#include <set>

#include "document/PDFObject.h"
#include "drawpdf/drawing/ICCColorSpace.h"

namespace Drawing::PDF {

// The one output intent of a PDF/X-1a or PDF/A-1 document, in the catalog's /OutputIntents. Under PDF/X it
// names a registered CMYK printing condition; under PDF/A it embeds the host's RGB profile.
class PDFOutputIntent : public PDFObject {
public:
    // The resource the host registers with Core::Application for the PDF/A profile.
    static constexpr char16_t profileResourceName[] = u"AdobeRGB1998.icc";

    // The embedded destination profile of a PDF/A output intent.
    class PDFOutputIntentCS : public PDFObject {
    public:
        PDFOutputIntentCS(PDFTrailer* trailer, SmartPtr<Drawing::ICCColorSpace> profile);
        ~PDFOutputIntentCS() override;
        void write(SmartPtr<PDFStream> out) override;

    private:
        SmartPtr<Drawing::ICCColorSpace> profile_;
    };

    explicit PDFOutputIntent(PDFTrailer* trailer);
    ~PDFOutputIntent() override;

    // Loads what the document's standard needs now, so that a missing or unfit profile is an error when
    // the document starts rather than a broken file at its end: under PDF/A the profile resource, which
    // must be an ICC version 2 display or output profile of three components (ISO 19005-1, 6.2.2). Throws
    // Core::Exception; a profile loaded before is kept.
    void prepare();

    // The PDF/A destination profile, loaded as prepare does; null outside PDF/A.
    SmartPtr<Drawing::ICCColorSpace> getProfile();

    // The profile a colour of `profile` is converted to before it reaches a PDF/A-1 file: the output
    // intent's, when `profile` is newer than version 2, which PDF 1.4 cannot read (ISO 19005-1, 6.2.3).
    // Null when the colour may keep its profile.
    static SmartPtr<Drawing::ICCColorSpace> conversionTarget(const PDFTrailer& document,
                                                             const Drawing::ICCColorSpace& profile);
    // Warning 24091, once a document for each profile whose colours were converted.
    static void warnConverted(const PDFTrailer& document, const Drawing::ICCColorSpace& profile);

    // Whether the document's current standard has an output intent at all.
    bool isWritten() const noexcept;

    // The host's PDF/A profile resource, read and checked as prepare does; throws as prepare does.
    static SmartPtr<Drawing::ICCColorSpace> loadProfile();
    // Checks profile bytes as prepare does; throws Core::Exception naming what is wrong.
    static SmartPtr<Drawing::ICCColorSpace> checkProfile(const Core::ByteArray& bytes);

    void write(SmartPtr<PDFStream> out) override;

private:
    SmartPtr<Drawing::ICCColorSpace> profile_;
    std::set<Core::String> convertedProfiles_;
};

} // namespace Drawing::PDF
