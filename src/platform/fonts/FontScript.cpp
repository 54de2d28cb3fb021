#include "platform/fonts/FontScript.h"

namespace Drawing {

FontScript::FontScript(Core::String text) : text_(std::move(text))
{
    const std::u16string_view units = text_.view();
    for (std::size_t i = 0, length = 0; i < units.size(); i += length) {
        const ScriptTag script = UnicodeRanges::getScript(UnicodeRanges::decode(units, i, length));
        if (!UnicodeRanges::isSharedScript(script)) {
            script_ = script;
            break;
        }
    }
}

FontScript::FontScript(Core::String text, std::size_t start, ScriptTag script, bool rightToLeft)
    : text_(std::move(text)), start_(start), script_(script), rightToLeft_(rightToLeft)
{
}

} // namespace Drawing
