/*
 * Builds the older-family OBD log page on the shared log page, from OBD log controls and an OBD
 * log file reader, and registers it for the settings dialog.
 */
#include "settings/pages/logs/ObdLogPage.h"

#include "card/ObdLogFile.h"

CObdLogPage::CObdLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(ObdLogControls(187), std::make_unique<ObdLogFile>(false), model, uiLanguage, std::move(popupFactory))
{
}

CObdLogPage::CObdLogPage(const PageContext& context)
    : CObdLogPage(context.model, context.uiLanguage, context.positionPopups)
{
    // Only the context-built page searches drives, after the delegated constructor has finished.
    SearchDrivesOf(context);
}

CObdLogPage::~CObdLogPage() = default;

// The family is the dialog's; the page edits no record.
REGISTER_SETTINGS_PAGE(CObdLogPage, CObdLogPage, PageFamily::Older)
