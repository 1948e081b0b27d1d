#include "settings/pages/logs/RouteLogPage.h"

#include "card/RouteLogFile.h"

CRouteLogPage::CRouteLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(RouteLogControls(179), std::make_unique<RouteLogFile>(false), model, uiLanguage, std::move(popupFactory))
{
}

CRouteLogPage::~CRouteLogPage() = default;
