/*
 * Builds the older-family route log page on the shared log page, from route log controls and a
 * route log file reader, and registers it for the settings dialog.
 */
#include "settings/pages/logs/RouteLogPage.h"

#include "card/RouteLogFile.h"

CRouteLogPage::CRouteLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(RouteLogControls(179), std::make_unique<RouteLogFile>(false), model, uiLanguage, std::move(popupFactory))
{
}

CRouteLogPage::CRouteLogPage(const PageContext& context)
    : CRouteLogPage(context.model, context.uiLanguage, context.positionPopups)
{
    // Only the context-built page searches drives, after the delegated constructor has finished.
    SearchDrivesOf(context);
}

CRouteLogPage::~CRouteLogPage() = default;

// The family is the dialog's; the page edits no record.
REGISTER_SETTINGS_PAGE(CRouteLogPage, CRouteLogPage, PageFamily::Older)
