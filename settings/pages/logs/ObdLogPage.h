#pragma once
// The OBD log page of the older recorders and of models 10-12 and 19: 68-byte records.

#include "settings/pages/logs/LogPage.h"

class CObdLogPage : public CLogPage {
    Q_OBJECT
public:
    // popupFactory makes the map popup of a double-clicked row (none: rows are not shown on a map).
    explicit CObdLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory = {});
    // The page of the dialog's Information tab: its model, language, drives and map popups.
    explicit CObdLogPage(const PageContext& context);
    ~CObdLogPage() override;
};
