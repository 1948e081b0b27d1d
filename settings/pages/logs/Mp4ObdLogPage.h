#pragma once
// The OBD log page of models 13-18: 72-byte records, two more columns after the G-sensor.

#include "settings/pages/logs/LogPage.h"

class CMp4ObdLogPage : public CLogPage {
    Q_OBJECT
public:
    // popupFactory makes the map popup of a double-clicked row (none: rows are not shown on a map).
    explicit CMp4ObdLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory = {});
    // The page of the dialog's Information tab: its model, language, drives and map popups.
    explicit CMp4ObdLogPage(const PageContext& context);
    ~CMp4ObdLogPage() override;
};
