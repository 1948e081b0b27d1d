/*
 * Builds the newer-family route log page on the shared log page, from route log controls and a
 * route log file reader, and registers it for the settings dialog.
 */
#include "settings/pages/logs/Mp4RouteLogPage.h"

#include "card/RouteLogFile.h"

CMp4RouteLogPage::CMp4RouteLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(RouteLogControls(193), std::make_unique<RouteLogFile>(true), model, uiLanguage, std::move(popupFactory))
{
}

CMp4RouteLogPage::CMp4RouteLogPage(const PageContext& context)
    : CMp4RouteLogPage(context.model, context.uiLanguage, context.positionPopups)
{
    // Only the context-built page searches drives, after the delegated constructor has finished.
    SearchDrivesOf(context);
}

CMp4RouteLogPage::~CMp4RouteLogPage() = default;

// The family is the dialog's; the page edits no record.
REGISTER_SETTINGS_PAGE(CMp4RouteLogPage, CMp4RouteLogPage, PageFamily::Newer)
