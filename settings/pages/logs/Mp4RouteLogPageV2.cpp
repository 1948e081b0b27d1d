#include "settings/pages/logs/Mp4RouteLogPageV2.h"

CMp4RouteLogPageV2::CMp4RouteLogPageV2(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CMp4RouteLogPage(model, uiLanguage, std::move(popupFactory))
{
}

CMp4RouteLogPageV2::CMp4RouteLogPageV2(const PageContext& context)
    : CMp4RouteLogPage(context)
{
}

CMp4RouteLogPageV2::~CMp4RouteLogPageV2() = default;

// The family is the dialog's; the page edits no record.
REGISTER_SETTINGS_PAGE(CMp4RouteLogPageV2, CMp4RouteLogPageV2, PageFamily::NewerV2)
