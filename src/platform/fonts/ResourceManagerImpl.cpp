#include "drawpdf/drawing/ResourceManagerImpl.h"

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "drawpdf/core/Exception.h"
#include "platform/core/RegularFile.h"
#include "platform/fonts/FontconfigMatcher.h"
#include "platform/fonts/FreeTypeFontProgram.h"
#include "platform/fonts/StandardFonts.h"

namespace Drawing {

namespace {

// A face the host registered: a file, or bytes under a number of their own.
struct Registration {
    Core::String family;
    int weight = Font::normalWeight;
    FontStyle style = FontStyle::Normal;
    int faceIndex = 0;
    std::string path;
    std::shared_ptr<const Core::ByteArray> data;
    std::size_t serial = 0;
};

bool isSlanted(FontStyle style) noexcept
{
    return style != FontStyle::Normal;
}

// Smaller is closer: the slant counts before the weight, the kind of slant least.
int distance(const Registration& registration, int weight, FontStyle style) noexcept
{
    int score = std::abs(registration.weight - weight);
    if (isSlanted(registration.style) != isSlanted(style))
        score += 100000;
    else if (registration.style != style)
        score += 1;
    return score;
}

// Font files run to megabytes; a gigabyte is no font.
constexpr std::uint64_t maxFontFileSize = std::uint64_t(1) << 30;

Core::ByteArray readFile(const std::string& path)
{
    return Core::RegularFile::read(path, "font file", maxFontFileSize);
}

bool fileExists(const std::string& path)
{
    return Core::RegularFile::exists(path);
}

// The AFM file next to a Type 1 program, empty when there is none.
Core::ByteArray readAfmBeside(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension != "t1" && extension != "pfb" && extension != "pfa")
        return {};
    for (const char* afm : {".afm", ".AFM"}) {
        const std::string candidate = path.substr(0, dot) + afm;
        if (fileExists(candidate))
            return readFile(candidate);
    }
    return {};
}

Core::String familyKey(const Core::String& family)
{
    return family.toUpper();
}

} // namespace

struct ResourceManagerImpl::State {
    std::vector<Registration> registrations;
    std::size_t nextSerial = 1;
    std::string standardDirectory = std::string(StandardFonts::defaultDirectory);
    // One program per file (or registered bytes) and face, and per standard font.
    std::map<std::string, SmartPtr<FontProgram>> programs;
    // Resolved requests: upper-cased family, weight, style.
    std::map<std::tuple<Core::String, int, int>, SmartPtr<FontProgram>> requests;

    SmartPtr<FontProgram> loadRegistered(const Registration& registration);
    SmartPtr<FontProgram> loadStandard(const Core::String& name);
    SmartPtr<FontProgram> loadFile(const std::string& path, int faceIndex);
};

SmartPtr<FontProgram> ResourceManagerImpl::State::loadRegistered(const Registration& registration)
{
    if (!registration.data)
        return loadFile(registration.path, registration.faceIndex);
    const std::string key = "data:" + std::to_string(registration.serial);
    SmartPtr<FontProgram>& program = programs[key];
    if (!program) {
        FontSource source;
        // The registration keeps the host's bytes; the program reads them where they are.
        source.held = std::span<const std::uint8_t>(registration.data->data(), registration.data->size());
        source.keeper = registration.data;
        source.faceIndex = registration.faceIndex;
        source.origin
            = Core::String::concat(Core::String(u"registered for the family "), registration.family.toUtf8().c_str());
        program = FreeTypeFontProgram::load(std::move(source));
    }
    return program;
}

SmartPtr<FontProgram> ResourceManagerImpl::State::loadFile(const std::string& path, int faceIndex)
{
    const std::string key = "file:" + std::to_string(faceIndex) + ":" + path;
    SmartPtr<FontProgram>& program = programs[key];
    if (!program) {
        FontSource source;
        // Mapped, not read: a CJK font file runs to megabytes of which a document uses little.
        const std::shared_ptr<const Core::MappedFile> mapped = Core::RegularFile::map(path, "font file", maxFontFileSize);
        source.held = std::span<const std::uint8_t>(mapped->data(), mapped->size());
        source.keeper = mapped;
        source.faceIndex = faceIndex;
        source.afm = readAfmBeside(path);
        source.origin = Core::String::fromUtf8(path);
        program = FreeTypeFontProgram::load(std::move(source));
    }
    return program;
}

SmartPtr<FontProgram> ResourceManagerImpl::State::loadStandard(const Core::String& name)
{
    const std::string key = "standard:" + name.toUtf8();
    SmartPtr<FontProgram>& program = programs[key];
    if (!program) {
        const std::string stem = standardDirectory + "/" + std::string(StandardFonts::getUrwName(name));
        const std::string path = stem + ".t1";
        if (!fileExists(path) || !fileExists(stem + ".afm"))
            throwAtCodeLocation(
                Core::Exception(0,
                    Core::String::concat(Core::String::concat(Core::String(u"the standard font "), name),
                        (" needs the URW program " + path + " and its .afm (package fonts-urw-base35)").c_str())),
                "ResourceManagerImpl", __LINE__);
        FontSource source;
        source.data = readFile(path);
        source.afm = readFile(stem + ".afm");
        source.origin = Core::String::fromUtf8(path);
        program = FreeTypeFontProgram::loadStandard(std::move(source), name);
    }
    return program;
}

ResourceManager::~ResourceManager() = default;

ResourceManagerImpl::ResourceManagerImpl() : state_(std::make_unique<State>()) { }

ResourceManagerImpl::~ResourceManagerImpl() = default;

void ResourceManagerImpl::registerFontFile(
    const Core::String& family, const Core::String& path, int weight, FontStyle style, int faceIndex)
{
    if (family.empty() || path.empty() || faceIndex < 0)
        throwAtCodeLocation(
            Core::InvalidArgumentException(u"a font registration needs a family, a file and a face from 0"),
            "ResourceManagerImpl", __LINE__);
    Registration registration{family, weight, style, faceIndex, path.toUtf8(), nullptr, state_->nextSerial++};
    state_->registrations.push_back(std::move(registration));
    state_->requests.clear();
}

void ResourceManagerImpl::registerFontData(
    const Core::String& family, const Core::ByteArray& data, int weight, FontStyle style, int faceIndex)
{
    if (family.empty() || data.empty() || faceIndex < 0)
        throwAtCodeLocation(
            Core::InvalidArgumentException(u"a font registration needs a family, font data and a face from 0"),
            "ResourceManagerImpl", __LINE__);
    Registration registration{
        family, weight, style, faceIndex, {}, std::make_shared<const Core::ByteArray>(data), state_->nextSerial++};
    state_->registrations.push_back(std::move(registration));
    state_->requests.clear();
}

void ResourceManagerImpl::setStandardFontDirectory(const Core::String& directory)
{
    state_->standardDirectory = directory.toUtf8();
}

SmartPtr<FontProgram> ResourceManagerImpl::getFont(const SmartPtr<Font>& font)
{
    return getFont(font->getFontFamily(), font->getWeight(), font->getFontStyle());
}

SmartPtr<FontProgram> ResourceManagerImpl::getFont(const Core::String& family, int weight, FontStyle style)
{
    const auto requestKey = std::make_tuple(familyKey(family), weight, static_cast<int>(style));
    const auto known = state_->requests.find(requestKey);
    if (known != state_->requests.end())
        return known->second;

    SmartPtr<FontProgram> program;
    // The closest registered face; of equally close ones the latest registration wins.
    const Registration* best = nullptr;
    for (const Registration& registration : state_->registrations)
        if (registration.family.compareNoCase(family) == 0
            && (!best || distance(registration, weight, style) <= distance(*best, weight, style)))
            best = &registration;
    if (best) {
        program = state_->loadRegistered(*best);
    } else if (const Core::String standard
               = StandardFonts::resolve(family, weight >= Font::boldThreshold, style != FontStyle::Normal);
               !standard.empty()) {
        program = state_->loadStandard(standard);
    } else if (const std::optional<FontMatch> match = FontconfigMatcher::match(family, weight, style)) {
        program = state_->loadFile(match->file, match->faceIndex);
    } else {
        Core::String detail(u"no font of the family \"");
        detail += family;
        detail += Core::String(u"\" is registered or installed");
        throwAtCodeLocation(Core::Exception(0, detail), "ResourceManagerImpl", __LINE__);
    }
    state_->requests.emplace(requestKey, program);
    return program;
}

} // namespace Drawing
