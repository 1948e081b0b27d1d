#include "settings/pages/logs/Mp4RouteLogPage.h"

#include "card/RouteLogFile.h"

CMp4RouteLogPage::CMp4RouteLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(RouteLogControls(193), std::make_unique<RouteLogFile>(true), model, uiLanguage, std::move(popupFactory))
{
}

CMp4RouteLogPage::~CMp4RouteLogPage() = default;
