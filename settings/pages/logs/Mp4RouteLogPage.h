#pragma once
// The route log page of models 12-14: 44-byte records, two more columns after BAT.

#include "settings/pages/logs/LogPage.h"

class CMp4RouteLogPage : public CLogPage {
    Q_OBJECT
public:
    // popupFactory makes the map popup of a double-clicked row (none: rows are not shown on a map).
    explicit CMp4RouteLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory = {});
    // The page of the dialog's Information tab: its model, language, drives and map popups.
    explicit CMp4RouteLogPage(const PageContext& context);
    ~CMp4RouteLogPage() override;
};
