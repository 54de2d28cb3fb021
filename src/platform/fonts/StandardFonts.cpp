#include "platform/fonts/StandardFonts.h"

#include <array>

namespace Drawing {

namespace {

struct StandardFont {
    std::u16string_view name;
    // Variants of one family share the family index; Symbol and ZapfDingbats are families of one.
    int family;
    bool bold;
    bool italic;
    std::string_view urw;
};

constexpr std::array<StandardFont, 14> fonts = {{
    {u"Times-Roman", 0, false, false, "NimbusRoman-Regular"},
    {u"Times-Bold", 0, true, false, "NimbusRoman-Bold"},
    {u"Times-Italic", 0, false, true, "NimbusRoman-Italic"},
    {u"Times-BoldItalic", 0, true, true, "NimbusRoman-BoldItalic"},
    {u"Helvetica", 1, false, false, "NimbusSans-Regular"},
    {u"Helvetica-Bold", 1, true, false, "NimbusSans-Bold"},
    {u"Helvetica-Oblique", 1, false, true, "NimbusSans-Italic"},
    {u"Helvetica-BoldOblique", 1, true, true, "NimbusSans-BoldItalic"},
    {u"Courier", 2, false, false, "NimbusMonoPS-Regular"},
    {u"Courier-Bold", 2, true, false, "NimbusMonoPS-Bold"},
    {u"Courier-Oblique", 2, false, true, "NimbusMonoPS-Italic"},
    {u"Courier-BoldOblique", 2, true, true, "NimbusMonoPS-BoldItalic"},
    {u"Symbol", 3, false, false, "StandardSymbolsPS"},
    {u"ZapfDingbats", 4, false, false, "D050000L"},
}};

} // namespace

Core::String StandardFonts::resolve(const Core::String& family, bool bold, bool italic)
{
    const StandardFont* named = nullptr;
    if (family.compareNoCase(Core::String(u"Times")) == 0)
        named = &fonts[0];
    for (const StandardFont& font : fonts)
        if (!named && family.compareNoCase(Core::String(font.name)) == 0)
            named = &font;
    if (!named)
        return {};
    const bool wantBold = bold || named->bold;
    const bool wantItalic = italic || named->italic;
    const StandardFont* best = named;
    for (const StandardFont& font : fonts)
        if (font.family == named->family && font.bold == wantBold && font.italic == wantItalic)
            best = &font;
    return Core::String(best->name);
}

bool StandardFonts::isStandardName(const Core::String& name) noexcept
{
    for (const StandardFont& font : fonts)
        if (name.view() == font.name)
            return true;
    return false;
}

std::string_view StandardFonts::getUrwName(const Core::String& standardName) noexcept
{
    for (const StandardFont& font : fonts)
        if (standardName.view() == font.name)
            return font.urw;
    return {};
}

} // namespace Drawing
