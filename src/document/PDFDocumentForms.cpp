// Interactive forms of a document: opening and closing forms, and the drawers of their fields.
#include <utility>

#include "document/NumberCheck.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFButtonResource.h"
#include "interactive/PDFCheckBoxResource.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFJavaScript.h"
#include "interactive/PDFJavaScriptResource.h"
#include "interactive/PDFRadioButtonResource.h"
#include "interactive/PDFSubmitButtonResource.h"
#include "interactive/PDFTextFieldResource.h"
#include "page/PDFPage.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"
#include "platform/fonts/FontProgram.h"
#include "platform/fonts/UnicodeRanges.h"
#include "resources/WinAnsiEncoding.h"

namespace Drawing::PDF {

namespace {

// A field of the form on the page: every field is built with the page's object number and size first.
template <class Field, class... Arguments>
SmartPtr<Field> makeField(const SmartPtr<PDFTrailer>& trailer, const SmartPtr<PDFFormResource>& form,
                          const PDFPage& page, Arguments&&... arguments)
{
    return makeSmart<Field>(trailer, form, static_cast<std::uint32_t>(page.getObjectNumber()), page.getSize(),
                            std::forward<Arguments>(arguments)...);
}

// A simple form font shows what WinAnsiEncoding holds, the encoding viewers fill fields in; a CID-keyed
// program stays composite and shows everything. What the appearance cannot show stays in the value.
void warnUnshownCharacters(const Core::String& fieldName, const Core::String& text, const Drawing::FontProgram& program)
{
    if (program.isCIDKeyed())
        return;
    const std::u16string& units = text.str();
    std::u16string unshown;
    for (std::size_t i = 0; i < units.size();) {
        std::size_t length = 1;
        const char32_t character = UnicodeRanges::decode(units, i, length);
        const std::u16string_view unit(units.data() + i, length);
        // Line breaks are drawn as new lines, not as characters.
        if (character != u'\r' && character != u'\n' && WinAnsiEncoding::getCodeOfCharacter(character) == 0 &&
            unshown.find(unit) == std::u16string::npos)
            unshown.append(unit);
        i += length;
    }
    if (!unshown.empty())
        Core::Log::warning(formatPattern(Core::messageText(24110), fieldName, Core::String(std::move(unshown))));
}

} // namespace

void PDFDocument::beginForm()
{
    requireOpen(u"beginForm");
    auto acroForm = trailer_->ensureAcroForm();
    formStack_.push_back(makeSmart<PDFFormResource>(trailer_, std::move(acroForm)));
}

void PDFDocument::endForm()
{
    requireOpen(u"endForm");
    if (formStack_.empty())
        return;
    trailer_->getAcroForm()->addForm(formStack_.back());
    formStack_.pop_back();
}

void PDFDocument::endOpenForms()
{
    // The pages already list the fields of these forms in /Annots.
    if (!formStack_.empty())
        Core::Log::warning(formatPattern(Core::messageText(24112), static_cast<std::int64_t>(formStack_.size())));
    while (!formStack_.empty())
        endForm();
}

bool PDFDocument::handleMissingForm()
{
    if (!formStack_.empty())
        return true;
    Core::Log::warning(Core::String::formatS(24025));
    return false;
}

void PDFDocument::foToPdfIds(XFormTriggerList& actions)
{
    for (auto& [id, trigger] : actions) {
        if (id == -1)
            continue;
        const auto script = javaScripts_.find(id);
        id = script != javaScripts_.end() ? script->second->getJavaScript()->getObjectNumber() : -1;
    }
}

void PDFDocument::checkFieldArguments(const char16_t* call, const Drawing::RectF& rect, const Drawing::Matrix* matrix,
                                      const SmartPtr<Drawing::Font>* font) const
{
    // The field writes its numbers only when the document ends, where one the file cannot hold would stop
    // it half-written: the host's rectangle, its far corner and the matrix are held to the host number
    // limits, and so is the rectangle as it will be written, in points and flipped.
    const NumberCheck check(*trailer_, call);
    check.rect(rect, u"the field's rectangle");
    check.point({rect.x + rect.width, rect.y + rect.height}, u"the field's rectangle");
    if (matrix)
        check.matrix(*matrix, u"the field's matrix");
    constexpr float pointsPerPixel = 0.75f;
    const float height = currentPage_->getSize().height;
    const float written[] = {pointsPerPixel * rect.x - 1.0f,
                             height - pointsPerPixel * (rect.y + rect.height) - 1.0f,
                             pointsPerPixel * (rect.x + rect.width) + 1.0f,
                             height - pointsPerPixel * rect.y + 1.0f};
    for (const float value : written)
        check.value(value, u"the field's rectangle on the page");
    if (font) {
        check.nonNegative((*font)->getFontSize(), u"the font size");
        // Finds the font program now: one that cannot be found stops the call here, not the end of the
        // document.
        trailer_->getResourceManager()->getFont(*font);
    }
}

SmartPtr<PDFFormResource> PDFDocument::beginField(const char16_t* call, XFormTriggerList& actions,
                                                  const Drawing::RectF& rect, const Drawing::Matrix* matrix,
                                                  const SmartPtr<Drawing::Font>* font)
{
    requireOpen(call);
    foToPdfIds(actions);
    // The page's /Annots is written when the page ends: a field drawn later could never be listed.
    requirePage(call);
    if (!handleMissingForm())
        return nullptr;
    if (font && !*font)
        throwAtCodeLocation(Core::InvalidArgumentException(24051, {Core::String(call)}), "PDFDocumentForms", __LINE__);
    checkFieldArguments(call, rect, matrix, font);
    return formStack_.back();
}

void PDFDocument::drawButton(Core::String& name, Core::String& caption, Drawing::RectF& rect,
                             SmartPtr<Drawing::Color> foreground, SmartPtr<Drawing::Color> background,
                             XFormTriggerList& actions, SmartPtr<Drawing::Font> font, Drawing::Matrix, bool editable)
{
    const SmartPtr<PDFFormResource> form = beginField(u"drawButton", actions, rect, nullptr, &font);
    if (!form)
        return;
    PDFPage& page = *currentPage_;
    const SmartPtr<Drawing::FontProgram> program = trailer_->getResourceManager()->getFont(font);
    auto button = makeField<PDFButtonResource>(trailer_, form, page, name, rect, std::move(foreground),
                                               std::move(background), caption, actions, std::move(font), editable);
    if (!optionalContentStack_.empty())
        button->setOptionalContent(optionalContentStack_.back());
    warnUnshownCharacters(name, caption, *program);
    form->addField(button);
    page.addWidget(std::move(button));
}

void PDFDocument::drawSubmit(Core::String& name, Core::String& caption, Drawing::RectF& rect,
                             SmartPtr<Drawing::Color> foreground, SmartPtr<Drawing::Color> background,
                             XFormTriggerList& actions, SmartPtr<Drawing::Font> font, Drawing::Matrix, Core::String url,
                             Core::String, bool editable)
{
    const SmartPtr<PDFFormResource> form = beginField(u"drawSubmit", actions, rect, nullptr, &font);
    if (!form)
        return;
    PDFPage& page = *currentPage_;
    const SmartPtr<Drawing::FontProgram> program = trailer_->getResourceManager()->getFont(font);
    auto button = makeField<PDFSubmitButtonResource>(trailer_, form, page, name, rect, std::move(foreground),
                                                     std::move(background), caption, actions, std::move(font),
                                                     std::move(url), editable);
    warnUnshownCharacters(name, caption, *program);
    form->addField(button);
    page.addWidget(std::move(button));
}

void PDFDocument::drawCheckbox(Core::String& name, bool checked, Drawing::RectF& rect,
                               SmartPtr<Drawing::Color> foreground, SmartPtr<Drawing::Color> background,
                               XFormTriggerList& actions, Drawing::Matrix matrix, Core::String onState, bool editable)
{
    const SmartPtr<PDFFormResource> form = beginField(u"drawCheckbox", actions, rect, &matrix, nullptr);
    if (!form)
        return;
    PDFPage& page = *currentPage_;
    auto box = makeField<PDFCheckBoxResource>(trailer_, form, page, name, rect, foreground, background, checked,
                                              actions, std::move(onState), editable);
    setTransform(matrix);
    page.drawCheckBoxLook(rect, std::move(background));
    form->addField(box);
    page.addWidget(std::move(box));
}

void PDFDocument::drawTextField(Core::String& name, Core::String& value, int maxLength, bool multiline, bool password,
                                Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                                SmartPtr<Drawing::Color> background, XFormTriggerList& actions, Drawing::Matrix matrix,
                                SmartPtr<Drawing::Font> font, bool editable)
{
    const SmartPtr<PDFFormResource> form = beginField(u"drawTextField", actions, rect, &matrix, &font);
    if (!form)
        return;
    PDFPage& page = *currentPage_;
    const SmartPtr<Drawing::FontProgram> program = trailer_->getResourceManager()->getFont(font);
    auto field = makeField<PDFTextFieldResource>(trailer_, form, page, name, rect, foreground, background, value,
                                                 maxLength, multiline, password, actions, std::move(font), editable);
    setTransform(matrix);
    page.drawTextFieldLook(rect, std::move(background));
    // A password shows a bullet for each character.
    if (!password)
        warnUnshownCharacters(name, value, *program);
    form->addField(field);
    page.addWidget(std::move(field));
}

void PDFDocument::drawSignatureField(Core::String& name, Core::String& value, int maxLength, bool multiline,
                                     bool password, Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                                     SmartPtr<Drawing::Color> background, XFormTriggerList& actions,
                                     Drawing::Matrix matrix, SmartPtr<Drawing::Font> font, bool editable)
{
    const SmartPtr<PDFFormResource> form = beginField(u"drawSignatureField", actions, rect, &matrix, &font);
    if (!form)
        return;
    PDFPage& page = *currentPage_;
    const SmartPtr<Drawing::FontProgram> program = trailer_->getResourceManager()->getFont(font);
    auto field = makeField<PDFSignatureFieldResource>(trailer_, form, page, name, rect, foreground, background,
                                                      value, maxLength, multiline, password, actions, std::move(font),
                                                      editable);
    setTransform(matrix);
    page.drawTextFieldLook(rect, std::move(background));
    if (!password)
        warnUnshownCharacters(name, value, *program);
    form->addField(field);
    page.addWidget(std::move(field));
}

void PDFDocument::drawRadioButton(Core::String& name, Core::String& value, Drawing::RectF& rect,
                                  SmartPtr<Drawing::Color> foreground, SmartPtr<Drawing::Color> background,
                                  XFormTriggerList& actions, Drawing::Matrix matrix, bool editable, bool selected)
{
    // Every button of a group has the off state "Off" (ISO 32000-1, 12.7.4.2.4): a button of that value
    // could never be told from its own off state.
    if (value == Core::String(u"Off"))
        throwAtCodeLocation(Core::Exception(24100), "PDFDocumentForms", __LINE__);
    const SmartPtr<PDFFormResource> form = beginField(u"drawRadioButton", actions, rect, &matrix, nullptr);
    if (!form)
        return;
    PDFPage& page = *currentPage_;
    auto radio = makeField<PDFRadioButtonResource>(trailer_, form, page, name, rect, foreground, background, value,
                                                   actions, editable, selected);
    setTransform(matrix);
    page.drawRadioButtonLook(rect, std::move(background));
    form->addRadioButton(radio);
    page.addWidget(std::move(radio));
}

} // namespace Drawing::PDF
