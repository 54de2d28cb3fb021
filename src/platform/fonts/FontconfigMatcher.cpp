#include "platform/fonts/FontconfigMatcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace Drawing {

namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The library's own configuration, loaded once for the process with the font cache. It is not the
// process's current configuration, so a host that uses fontconfig itself keeps its own, and it is
// destroyed at exit.
class Configuration {
public:
    Configuration() : config_(FcInitLoadConfigAndFonts()) { }
    ~Configuration()
    {
        if (config_)
            FcConfigDestroy(config_);
    }
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    FcConfig* get() const noexcept { return config_; }

private:
    FcConfig* config_;
};

FcConfig* configuration()
{
    static const Configuration config;
    return config.get();
}

const FcChar8* utf8(const std::string& text)
{
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

} // namespace

std::optional<FontMatch> FontconfigMatcher::match(const Core::String& family, int weight, FontStyle style)
{
    FcConfig* config = configuration();
    if (family.empty() || !config)
        return std::nullopt;
    const std::string name = family.toUtf8();
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, utf8(name));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    const int slant = style == FontStyle::Italic ? FC_SLANT_ITALIC
        : style == FontStyle::Oblique            ? FC_SLANT_OBLIQUE
                                                 : FC_SLANT_ROMAN;
    FcPatternAddInteger(pattern.get(), FC_SLANT, slant);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(config, pattern.get(), &result));
    if (!found || result != FcResultMatch)
        return std::nullopt;

    // fontconfig always answers with some font; only a match that carries the asked family counts.
    FcChar8* matchFamily = nullptr;
    bool sameFamily = false;
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &matchFamily) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(matchFamily, utf8(name)) == 0) {
            sameFamily = true;
            break;
        }
    }
    FcChar8* file = nullptr;
    if (!sameFamily || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FontMatch match;
    match.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) == FcResultMatch)
        match.faceIndex = index & 0xFFFF; // the high bits name an instance of a variable font
    match.family = Core::String::fromUtf8(reinterpret_cast<const char*>(matchFamily));
    return match;
}

} // namespace Drawing
