#include "document/PDFViewerPreferences.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

PDFViewerPreferences::PDFViewerPreferences(PDFTrailer* trailer, const PDFSettings& settings)
    : PDFObject(trailer), hideToolbar_(settings.hideToolbar), hideMenubar_(settings.hideMenubar),
      hideWindowUI_(settings.hideWindowUI), fitWindow_(settings.fitWindow), centerWindow_(settings.centerWindow),
      displayDocTitle_(settings.displayDocTitle)
{
    takeObjectNumber();
}

void PDFViewerPreferences::takeFlags(const PDFSettings& s) noexcept
{
    hideToolbar_ = s.hideToolbar;
    hideMenubar_ = s.hideMenubar;
    hideWindowUI_ = s.hideWindowUI;
    fitWindow_ = s.fitWindow;
    centerWindow_ = s.centerWindow;
    displayDocTitle_ = s.displayDocTitle;
}

bool PDFViewerPreferences::anyFlagSet(const PDFSettings& s) noexcept
{
    return s.hideToolbar || s.hideMenubar || s.hideWindowUI || s.fitWindow || s.centerWindow || s.displayDocTitle;
}

void PDFViewerPreferences::write(SmartPtr<PDFStream> out)
{
    const auto flag = [](bool value) { return value ? u"true" : u"false"; };
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /ViewerPreferences\n"));
    out->writeFormatted("/HideToolbar {0}\n", flag(hideToolbar_));
    out->writeFormatted("/HideMenubar {0}\n", flag(hideMenubar_));
    out->writeFormatted("/HideWindowUI {0}\n", flag(hideWindowUI_));
    out->writeFormatted("/FitWindow {0}\n", flag(fitWindow_));
    out->writeFormatted("/CenterWindow {0}\n", flag(centerWindow_));
    out->writeFormatted("/DisplayDocTitle {0}\n", flag(displayDocTitle_));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
