#include "settings/pages/logs/ObdLogPage.h"

#include "card/ObdLogFile.h"

CObdLogPage::CObdLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(ObdLogControls(187), std::make_unique<ObdLogFile>(false), model, uiLanguage, std::move(popupFactory))
{
}

CObdLogPage::~CObdLogPage() = default;
