#include "settings/pages/logs/Mp4RouteLogPageV2.h"

CMp4RouteLogPageV2::CMp4RouteLogPageV2(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CMp4RouteLogPage(model, uiLanguage, std::move(popupFactory))
{
}

CMp4RouteLogPageV2::~CMp4RouteLogPageV2() = default;
