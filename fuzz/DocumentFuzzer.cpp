// A host's calls, decoded from the bytes: settings, then up to a few hundred calls on the document and
// on the fragments and pattern cells it makes (pages, every setter and drawing call, text of any UTF-16
// units, images and fonts from bytes, forms, tags, links, outlines, layers, scripts, metadata, settings
// overrides, the file continued on other streams, signing), and the end of the document. Refusals are a host's to catch; a document that ends must pass "qpdf --check".

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/TimeStamp.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "platform/codec/DefaultProfiles.h"
#include "platform/codec/JPEGImage.h"
#include "support/Process.h"

namespace {

using namespace Drawing;
using drawpdf::fuzz::FuzzInput;

constexpr int maxCalls = 300;
constexpr char dejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char dejaVuSerifBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

constexpr std::int32_t standards[] = {PDF::PlainPDF, PDF::PlainPDF, PDF::PDFA1b, PDF::PDFA1a, PDF::PDFX1a,
                                      PDF::TaggedPDF};

const char16_t* const families[] = {u"DejaVu Sans", u"DejaVu Serif", u"Helvetica", u"Times-Roman", u"Courier",
    u"Symbol", u"ZapfDingbats", u"Fuzzed", u"No Such Family"};

// The certificate store of the signing calls: one EC identity, made once a process with the openssl tool
// and removed at exit.
class SigningStore {
public:
    static void ensure() { static SigningStore store; }

    ~SigningStore()
    {
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }

private:
    SigningStore()
    {
        const char* tmp = std::getenv("TMPDIR");
        directory_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("drawpdf-fuzz-signer-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        const std::filesystem::path key = directory_ / "signer.key";
        const std::filesystem::path cert = directory_ / "signer.crt";
        drawpdf::test::runProcess({"openssl", "req", "-x509", "-nodes", "-days", "2", "-subj", "/CN=Fuzz Signer/O=Drawpdf Fuzzing",
                                   "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-keyout", key.string(), "-out",
                                   cert.string()});
        std::ofstream(directory_ / "signer.pem", std::ios::binary)
            << std::ifstream(cert, std::ios::binary).rdbuf() << std::ifstream(key, std::ios::binary).rdbuf();
        std::error_code error;
        std::filesystem::remove(key, error);
        std::filesystem::remove(cert, error);
        PDF::setCertificateStore(directory_.string());
    }

    std::filesystem::path directory_;
};

class Host {
public:
    explicit Host(FuzzInput& in) : in_(in) {}

    void run();

private:
    // Positions and sizes are mostly of page scale, with an extreme now and then (see FuzzInput::number).
    float coordinate() { return in_.number(-200.0f, 1200.0f); }
    float extent() { return in_.number(-10.0f, 800.0f); }
    float unit() { return in_.number(0.0f, 1.0f); }
    // Names the host makes up, U+0000 and names past PDF's 127-byte limit included.
    Core::String name() { return in_.name(200); }

    SmartPtr<Color> color();
    SmartPtr<Brush> brush();
    SmartPtr<Stroke> stroke();
    SmartPtr<Path> path();
    Matrix matrix();
    RectF rect() { return RectF(coordinate(), coordinate(), extent(), extent()); }
    SmartPtr<Image> image();
    SmartPtr<Font> font();
    SmartPtr<ICCColorSpace> iccSpace();

    IOutputContext& target() { return current_ ? *current_ : *document_; }
    void draw(int call);
    void documentCall(int call);
    void formCall();
    void tagCall();

    FuzzInput& in_;
    const SmartPtr<Core::IO::MemoryStream> sink_ = makeSmart<Core::IO::MemoryStream>();
    SmartPtr<PDF::PDFDocument> document_;
    // Declared after the document: contexts must not outlive it.
    std::vector<SmartPtr<IOutputContext>> fragments_;
    std::vector<SmartPtr<IOutputContext>> cells_;
    SmartPtr<IOutputContext> current_;
    bool ended_ = false;
    std::string password_;
    // Where the file goes on after each setMergedOutputStream; the file is the streams' bytes in order.
    std::vector<SmartPtr<Core::IO::MemoryStream>> continuations_;
};

SmartPtr<ICCColorSpace> Host::iccSpace()
{
    static const SmartPtr<ICCColorSpace> adobe = makeSmart<ICCColorSpace>(Core::DefaultProfiles::adobeRGB1998());
    return adobe;
}

SmartPtr<Color> Host::color()
{
    switch (in_.pick(6)) {
    case 0:
        return Color::fromRGB(in_.byte(), in_.byte(), in_.byte());
    case 1:
        return Color::fromCMYK(unit(), unit(), unit(), unit());
    case 2:
        return Color::fromGray(in_.byte());
    case 3: {
        const Core::String ink = name();
        return makeSmart<SpotColor>(ink, ColorSubstitute::fromCMYK(unit(), unit(), unit(), unit()), unit());
    }
    case 4: {
        const float values[] = {unit(), unit(), unit()};
        return makeSmart<ICCColor>(iccSpace(), values, ColorSubstitute::fromRGB(in_.byte(), in_.byte(), in_.byte()));
    }
    default:
        return makeSmart<RGBColor>(in_.byte(), in_.byte(), in_.byte(), makeSmart<CIERGBColorSpace>());
    }
}

SmartPtr<Brush> Host::brush()
{
    switch (in_.pick(5)) {
    case 0:
        return nullptr;
    case 1:
    case 2: {
        const GradientUnits units = in_.flag() ? GradientUnits::UserSpace : GradientUnits::BoundingBox;
        const auto spread = static_cast<GradientSpreadMethod>(in_.pick(3));
        SmartPtr<GradientBrush> gradient;
        if (in_.flag())
            gradient = makeSmart<LinearGradientBrush>(coordinate(), coordinate(), coordinate(), coordinate(), units, spread);
        else
            gradient = makeSmart<RadialGradientBrush>(coordinate(), coordinate(), extent(), extent(), units, spread);
        for (int stops = in_.byte(); stops > 0; --stops) {
            const float position = unit();
            gradient->addStop(position, color(), unit());
        }
        if (in_.flag())
            gradient->setMatrix(matrix());
        gradient->setOpacity(unit());
        return gradient;
    }
    case 3:
        if (!cells_.empty()) {
            auto pattern = makeSmart<PatternBrush>(cells_[static_cast<std::size_t>(in_.pick(static_cast<int>(cells_.size())))],
                                                   PointF(coordinate(), coordinate()), unit());
            if (in_.flag())
                pattern->setMatrix(matrix());
            return pattern;
        }
        [[fallthrough]];
    default: {
        auto solid = makeSmart<SolidColorBrush>(color(), unit());
        solid->setFillMode(in_.flag() ? FillMode::EvenOdd : FillMode::NonZeroWinding);
        return solid;
    }
    }
}

SmartPtr<Stroke> Host::stroke()
{
    if (in_.pick(8) == 0)
        return nullptr;
    SmartPtr<Stroke> pen = in_.flag() ? makeSmart<Stroke>(color(), in_.number(0.0f, 40.0f))
                                      : makeSmart<Stroke>(brush(), in_.number(0.0f, 40.0f));
    pen->setStartLineCap(static_cast<LineCap>(in_.pick(3)));
    pen->setEndLineCap(static_cast<LineCap>(in_.pick(3)));
    pen->setLineJoin(static_cast<LineJoin>(in_.pick(3)));
    pen->setMiterLimit(in_.number(0.0f, 20.0f));
    std::vector<float> dashes;
    for (int count = in_.pick(6); count > 0; --count)
        dashes.push_back(in_.number(0.0f, 30.0f));
    pen->setDashArray(std::move(dashes));
    pen->setDashOffset(in_.number(0.0f, 30.0f));
    pen->setOpacity(unit());
    return pen;
}

SmartPtr<Path> Host::path()
{
    auto result = makeSmart<Path>();
    for (int count = in_.pick(24); count > 0; --count) {
        switch (in_.pick(6)) {
        case 0:
            result->moveTo(coordinate(), coordinate());
            break;
        case 1:
            result->bezierTo(coordinate(), coordinate(), coordinate(), coordinate(), coordinate(), coordinate());
            break;
        case 2:
            result->close();
            break;
        case 3:
            result->addRectangle(coordinate(), coordinate(), extent(), extent(), in_.number(0, 40), in_.number(0, 40));
            break;
        case 4:
            result->addEllipse(coordinate(), coordinate(), extent(), extent());
            break;
        default:
            result->lineTo(coordinate(), coordinate());
            break;
        }
    }
    return result;
}

Matrix Host::matrix()
{
    switch (in_.pick(4)) {
    case 0:
        return Matrix();
    case 1:
        return Matrix(1, 0, 0, 1, coordinate(), coordinate());
    case 2: {
        Matrix rotated;
        rotated.rotate(in_.number(-360, 360));
        rotated.translate(coordinate(), coordinate());
        return rotated;
    }
    default:
        return Matrix(in_.number(-4, 4), in_.number(-4, 4), in_.number(-4, 4), in_.number(-4, 4), coordinate(),
                      coordinate());
    }
}

SmartPtr<Image> Host::image()
{
    const int width = 1 + in_.pick(16);
    const int height = 1 + in_.pick(16);
    static constexpr int depths[] = {1, 2, 4, 8, 16};
    int bits = depths[in_.pick(5)];
    SmartPtr<ColorSpace> space;
    switch (in_.pick(9)) {
    case 0:
        space = ColorSpace::getDeviceGray();
        break;
    case 1:
        space = ColorSpace::getDeviceCMYK();
        break;
    case 2:
        space = ColorSpace::getDeviceOneBitGray();
        bits = 1;
        break;
    case 3: {
        std::vector<SmartPtr<Color>> palette;
        const bool cmyk = in_.flag();
        for (int count = 1 + in_.pick(8); count > 0; --count)
            palette.push_back(cmyk ? SmartPtr<Color>(Color::fromCMYK(unit(), unit(), unit(), unit()))
                                   : SmartPtr<Color>(Color::fromRGB(in_.byte(), in_.byte(), in_.byte())));
        space = makeSmart<IndexedColorSpace>(std::move(palette));
        bits = std::min(bits, 8);
        break;
    }
    case 4:
        space = iccSpace();
        break;
    case 5:
        space = makeSmart<CIERGBColorSpace>();
        break;
    case 6:
        // A PNG or JPEG file from the bytes, or the library's own JPEG encoding of pixels from them.
        return Image::loadFromBuffer(in_.bytes(2048));
    case 7: {
        const SmartPtr<ColorSpace> spaces[] = {ColorSpace::getDeviceGray(), ColorSpace::getDeviceRGB(),
                                               ColorSpace::getDeviceCMYK()};
        const SmartPtr<ColorSpace>& jpegSpace = spaces[in_.pick(3)];
        Core::ByteArray pixels = in_.bytes(static_cast<std::size_t>(width * height * jpegSpace->getComponentCount()));
        pixels.resize(static_cast<std::size_t>(width * height * jpegSpace->getComponentCount()));
        const auto bitmap = makeSmart<Bitmap>(width, height, jpegSpace->getComponentCount(), jpegSpace, std::move(pixels), 8,
                                              in_.flag() && jpegSpace->getComponentCount() == 4);
        return Image::loadFromBuffer(JPEG::JPEGImage::compress(bitmap, in_.pick(101)));
    }
    default:
        space = ColorSpace::getDeviceRGB();
        break;
    }
    // The pixel bytes may run short; the document pads them.
    const std::size_t size = Bitmap::dataSize(width, height, space->getComponentCount(), bits);
    Core::ByteArray pixels = in_.bytes(size);
    if (in_.flag()) {
        AlphaChannel alpha;
        alpha.bitsPerComponent = depths[in_.pick(4)];
        alpha.inverted = in_.flag();
        alpha.bytes = in_.bytes(Bitmap::dataSize(width, height, 1, alpha.bitsPerComponent));
        alpha.bytes.resize(Bitmap::dataSize(width, height, 1, alpha.bitsPerComponent));
        return Image::fromPixels(width, height, bits, space, std::move(pixels), std::move(alpha), in_.flag());
    }
    return Image::fromPixels(width, height, bits, space, std::move(pixels), in_.flag());
}

SmartPtr<Font> Host::font()
{
    const char16_t* family = families[in_.pick(static_cast<int>(std::size(families)))];
    static constexpr int weights[] = {100, 400, 600, 700, 900};
    return makeSmart<Font>(family, in_.number(0.5f, 72.0f), weights[in_.pick(5)], static_cast<FontStyle>(in_.pick(3)));
}

// The drawing calls, on the page or on the fragment or cell being recorded.
void Host::draw(int call)
{
    IOutputContext& out = target();
    switch (call) {
    case 0:
        out.setStroke(stroke());
        break;
    case 1:
        out.setFill(brush());
        break;
    case 2: {
        PathList clip;
        for (int count = in_.pick(3); count > 0; --count)
            clip.push_back(path());
        out.setClip(clip);
        break;
    }
    case 3:
        out.setTransform(matrix());
        break;
    case 4:
        out.drawLine(coordinate(), coordinate(), coordinate(), coordinate());
        break;
    case 5:
        out.drawRectangle(coordinate(), coordinate(), extent(), extent(), in_.number(0, 40), in_.number(0, 40));
        break;
    case 6:
        out.drawEllipse(coordinate(), coordinate(), extent(), extent());
        break;
    case 7:
        out.drawPath(path());
        break;
    case 8:
        out.setFont(font());
        break;
    case 9: {
        const Core::String text = in_.flag() ? in_.text(48) : name();
        out.drawText(text, in_.byte(), coordinate(), coordinate(), in_.number(-5, 20), in_.flag());
        break;
    }
    case 10:
        if (const SmartPtr<Image> picture = image())
            out.drawImage(picture, coordinate(), coordinate(), extent(), extent(), in_.pick(4));
        break;
    case 11:
        if (!fragments_.empty())
            out.drawDocumentFragment(fragments_[static_cast<std::size_t>(in_.pick(static_cast<int>(fragments_.size())))]);
        break;
    case 12: {
        DrawingProperty property{name(), in_.text(16)};
        out.setProperty(property);
        break;
    }
    case 13:
        out.draw3DObject(makeSmart<Object3D>(in_.bytes(64), in_.flag() ? image() : nullptr, name()), coordinate(),
                         coordinate(), extent(), extent());
        break;
    default: {
        MediaParameterList parameters;
        for (int count = in_.pick(3); count > 0; --count)
            parameters.emplace_back(name(), in_.text(8));
        out.drawMediaObject(makeSmart<MediaObject>(in_.bytes(64), in_.flag() ? image() : nullptr, parameters,
                                                   static_cast<MediaPlayOption>(in_.pick(4))),
                            coordinate(), coordinate(), extent(), extent());
        break;
    }
    }
}

void Host::formCall()
{
    PDF::XFormTriggerList actions;
    for (int count = in_.pick(3); count > 0; --count)
        actions.emplace_back(in_.pick(6), static_cast<PDF::XFormTriggerAction>(1 + in_.pick(6)));
    Core::String fieldName = name();
    Core::String value = in_.text(24);
    RectF area = rect();
    const SmartPtr<Color> foreground = in_.flag() ? color() : nullptr;
    const SmartPtr<Color> background = in_.flag() ? color() : nullptr;
    const Matrix placement = matrix();
    const bool editable = in_.flag();
    switch (in_.pick(9)) {
    case 0:
        document_->beginForm();
        break;
    case 1:
        document_->endForm();
        break;
    case 2:
        document_->drawButton(fieldName, value, area, foreground, background, actions, font(), placement, editable);
        break;
    case 3:
        document_->drawSubmit(fieldName, value, area, foreground, background, actions, font(), placement, in_.text(24),
                              name(), editable);
        break;
    case 4:
        document_->drawCheckbox(fieldName, in_.flag(), area, foreground, background, actions, placement, name(), editable);
        break;
    case 5:
        document_->drawTextField(fieldName, value, in_.pick(40) - 5, in_.flag(), in_.flag(), area, foreground, background,
                                 actions, placement, font(), editable);
        break;
    case 6:
        document_->drawSignatureField(fieldName, value, in_.pick(40) - 5, in_.flag(), in_.flag(), area, foreground,
                                      background, actions, placement, font(), editable);
        break;
    default: {
        Core::String state = name();
        document_->drawRadioButton(fieldName, state, area, foreground, background, actions, placement, editable,
                                   in_.flag());
        break;
    }
    }
}

void Host::tagCall()
{
    PDF::PDFDocument& doc = *document_;
    const int page = in_.pick(4) - 1;
    switch (in_.pick(22)) {
    case 0: doc.tagPart(name()); break;
    case 1: doc.tagDiv(); break;
    case 2: doc.tagSect(); break;
    case 3: doc.tagParagraph(); break;
    case 4: doc.tagList(); break;
    case 5: doc.tagListItem(); break;
    case 6: doc.tagListItemLabel(); break;
    case 7: doc.tagListItemBody(); break;
    case 8: doc.tagTable(); break;
    case 9: doc.tagTableHeader(); break;
    case 10: doc.tagTableBody(); break;
    case 11: doc.tagTableFooter(); break;
    case 12: doc.tagTableRow(); break;
    case 13: doc.tagTableCell(in_.flag()); break;
    case 14: doc.tagSpan(); break;
    case 15: doc.tagSpanAndMark(page, name()); break;
    case 16: doc.tagFigureAndMark(page, in_.text(24)); break;
    case 17: doc.tagLinkAndMark(page); break;
    case 18: doc.tagNoteAndMark(page); break;
    case 19: doc.endTagAndMark(); break;
    default: doc.endTag(); break;
    }
}

// The calls only a document takes.
void Host::documentCall(int call)
{
    PDF::PDFDocument& doc = *document_;
    switch (call) {
    case 0:
        doc.startPage(SizeF(in_.number(1, 2000), in_.number(1, 2000)));
        if (in_.flag())
            doc.setTransform(Matrix());
        break;
    case 1:
        doc.endPage();
        break;
    case 2: {
        fragments_.push_back(doc.createDocumentFragment(extent(), extent()));
        current_ = fragments_.back();
        break;
    }
    case 3:
        cells_.push_back(doc.createPatternOutputContext(in_.number(1, 200), in_.number(1, 200)));
        current_ = cells_.back();
        break;
    case 4:
        // Back to the page, or on to another recorded context.
        current_ = nullptr;
        if (in_.flag() && !fragments_.empty())
            current_ = fragments_[static_cast<std::size_t>(in_.pick(static_cast<int>(fragments_.size())))];
        break;
    case 5:
        formCall();
        break;
    case 6:
        tagCall();
        break;
    case 7:
        if (in_.flag())
            doc.addHyperLink(makeSmart<PDF::PDFHyperLink>(in_.pick(4) - 1, rect(), in_.pick(5) - 1, coordinate(), coordinate()));
        else
            doc.addHyperLink(makeSmart<PDF::PDFHyperLink>(in_.pick(4) - 1, rect(), in_.text(32)));
        break;
    case 8: {
        auto root = makeSmart<BookmarkNode>(in_.text(24), in_.pick(4) - 1, coordinate(), coordinate(), in_.pick(4),
                                            in_.flag() ? color() : nullptr, in_.flag());
        for (int count = in_.pick(4); count > 0; --count)
            root->addChild(in_.text(16), in_.pick(4) - 1, coordinate(), coordinate());
        doc.addOutlineTree(root);
        break;
    }
    case 9:
        if (in_.flag())
            doc.beginMarkOptionalContent(PDF::PDFOptionalContent{name(), in_.flag()});
        else
            doc.endMarkOptionalContent();
        break;
    case 10:
        switch (in_.pick(7)) {
        case 0: doc.setTitle(in_.text(32)); break;
        case 1: doc.setAuthor(in_.text(32)); break;
        case 2: doc.setSubject(in_.text(32)); break;
        case 3: doc.setKeywords(in_.text(32)); break;
        case 4: doc.setCreationDate(in_.flag() ? Core::String(u"2024-05-01T12:00:00Z") : in_.text(24)); break;
        case 5: doc.setModifiedDate(in_.flag() ? Core::String(u"2025-01-31T23:59:59+02:00") : in_.text(24)); break;
        default: {
            // Texts of any units, or a description a host would hand in.
            std::vector<Core::String> rdf;
            for (int count = in_.pick(3); count > 0; --count) {
                if (in_.flag()) {
                    rdf.push_back(in_.text(64));
                    continue;
                }
                Core::String description(u"<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:source>");
                description += name();
                description += Core::String(u"</dc:source></rdf:Description>");
                rdf.push_back(std::move(description));
            }
            doc.setRDFMetaData(rdf);
            break;
        }
        }
        break;
    case 11:
        doc.insertScript(in_.text(48), in_.flag(), in_.pick(6));
        break;
    case 12:
        if (in_.flag())
            doc.setPageBleedBox(rect());
        else
            doc.setPageTrimBox(rect());
        break;
    case 13: {
        // A font file from the bytes, or one of the system's under a family of the host's.
        if (in_.flag())
            doc.getResourceManager()->registerFontData(u"Fuzzed", in_.bytes(4096), 400, static_cast<FontStyle>(in_.pick(3)));
        else
            doc.getResourceManager()->registerFontFile(u"Fuzzed", Core::String::fromUtf8(in_.flag() ? dejaVuSans : dejaVuSerifBold));
        break;
    }
    case 14:
        // The queries a host makes on the way.
        (void)doc.getDocumentId();
        (void)doc.getPageCount();
        (void)doc.isTagged();
        (void)doc.canTagTablesWithoutHeaders();
        if (doc.getSettings().standard == PDF::PDFA1a || doc.getSettings().standard == PDF::PDFA1b)
            (void)doc.getPDFAMetadata();
        if (current_ && !current_->isFragmentOf(document_))
            __builtin_trap();
        if (current_ && !fragments_.empty() && current_ == fragments_.back())
            (void)current_->getHashKey();
        break;
    case 15: {
        // Another standard or other options for the rest of the document, with the document's passwords.
        PDF::PDFSettings settings = doc.getSettings();
        settings.standard = standards[in_.pick(static_cast<int>(std::size(standards)))];
        const std::uint8_t options = in_.byte();
        if (options & 1)
            settings.compressStreams = !settings.compressStreams;
        if (options & 2)
            settings.embedFonts = !settings.embedFonts;
        if (options & 4)
            settings.imageCompression = options & 8 ? u"Flate" : u"JPEG";
        if (options & 16)
            settings.numberPrecision = in_.pick(7);
        if (options & 32)
            settings.fitWindow = !settings.fitWindow;
        doc.overrideSettings(settings);
        break;
    }
    case 16:
        continuations_.push_back(makeSmart<Core::IO::MemoryStream>());
        doc.setMergedOutputStream(continuations_.back());
        break;
    case 17:
        SigningStore::ensure();
        if (in_.flag()) {
            const Core::String subject = in_.flag() ? Core::String(u"Fuzz Signer") : name();
            doc.setCertId(makeSmart<PDF::PDFCertId>(subject, u""), in_.text(16), in_.text(16), in_.text(16), name(),
                          in_.flag() ? makeSmart<PDF::TimeStamp>(2011, 3, 7, 14, 5, 9, 0) : nullptr);
        } else {
            doc.insertSignature(in_.pick(4) - 1, rect());
        }
        break;
    default:
        doc.endDocument();
        ended_ = true;
        break;
    }
}

void Host::run()
{
    PDF::PDFSettings settings;
    settings.standard = standards[in_.pick(6)];
    const std::uint8_t options = in_.byte();
    settings.compressStreams = options & 1;
    settings.imageCompression = options & 2 ? u"Flate" : u"JPEG";
    settings.grayscaleImages = options & 4;
    settings.embedFonts = !(options & 8);
    settings.omitSubsetTag = options & 16;
    settings.fontMode = (options >> 5) & 1;
    settings.numberPrecision = in_.pick(7);
    const std::uint8_t viewer = in_.byte();
    settings.hideToolbar = viewer & 1;
    settings.hideMenubar = viewer & 2;
    settings.hideWindowUI = viewer & 4;
    settings.fitWindow = viewer & 8;
    settings.centerWindow = viewer & 16;
    settings.displayDocTitle = viewer & 32;
    if (options & 128) {
        settings.userPassword = u"user";
        settings.ownerPassword = u"owner";
        settings.permissions = in_.byte();
        password_ = "user";
    }
    document_ = makeSmart<PDF::PDFDocument>(sink_, settings);
    document_->getResourceManager()->registerFontFile(u"DejaVu Sans", Core::String::fromUtf8(dejaVuSans));
    document_->getResourceManager()->registerFontFile(u"DejaVu Serif", Core::String::fromUtf8(dejaVuSerifBold), 700);
    try {
        document_->startDocument();
        if (options & 64) {
            document_->setDocumentSecurity(makeSmart<PDF::PDFSecurity>(u"user", u"owner", in_.byte(), in_.flag()));
            password_ = "user";
        }
    } catch (const Core::Exception&) {
    }

    for (int calls = 0; calls < maxCalls && !ended_ && !in_.empty(); ++calls) {
        // Half the choices draw; the others are the document's own calls.
        const int call = in_.pick(34);
        try {
            if (call < 15)
                draw(call);
            else
                documentCall(call - 15);
        } catch (const Core::Exception&) {
        }
    }
    current_ = nullptr;
    if (!ended_) {
        try {
            document_->endDocument();
            ended_ = true;
        } catch (const Core::Exception&) {
        }
    }
    if (ended_) {
        Core::ByteArray file = sink_->toByteArray();
        for (const SmartPtr<Core::IO::MemoryStream>& stream : continuations_)
            file.append(stream->toByteArray());
        drawpdf::fuzz::checkWithQpdf(file, password_);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    (void)quiet;
    FuzzInput in(data, size);
    Host host(in);
    host.run();
    return 0;
}
