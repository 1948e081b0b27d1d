/*
 * Builds the newer-family OBD log page on the shared log page, from OBD log controls and an OBD
 * log file reader, and registers it for the settings dialog.
 */
#include "settings/pages/logs/Mp4ObdLogPage.h"

#include "card/ObdLogFile.h"

CMp4ObdLogPage::CMp4ObdLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory)
    : CLogPage(ObdLogControls(194), std::make_unique<ObdLogFile>(true), model, uiLanguage, std::move(popupFactory))
{
}

CMp4ObdLogPage::CMp4ObdLogPage(const PageContext& context)
    : CMp4ObdLogPage(context.model, context.uiLanguage, context.positionPopups)
{
    // Only the context-built page searches drives, after the delegated constructor has finished.
    SearchDrivesOf(context);
}

CMp4ObdLogPage::~CMp4ObdLogPage() = default;

// The family is the dialog's; the page edits no record.
REGISTER_SETTINGS_PAGE(CMp4ObdLogPage, CMp4ObdLogPage, PageFamily::Newer)
