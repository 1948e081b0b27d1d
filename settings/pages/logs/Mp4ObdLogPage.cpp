#include "settings/pages/logs/Mp4ObdLogPage.h"

#include "card/ObdLogFile.h"

CMp4ObdLogPage::CMp4ObdLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(ObdLogControls(194), std::make_unique<ObdLogFile>(true), model, uiLanguage, std::move(popupFactory))
{
}

CMp4ObdLogPage::~CMp4ObdLogPage() = default;
