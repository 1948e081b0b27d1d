#pragma once
// The route log page of the older recorders and of models 10, 11 and 19: 40-byte records, columns
// No. to BAT.

#include "settings/pages/logs/LogPage.h"

class CRouteLogPage : public CLogPage {
    Q_OBJECT
public:
    // popupFactory makes the map popup of a double-clicked row (none: rows are not shown on a map).
    explicit CRouteLogPage(int model, int uiLanguage, PositionPopupFactory popupFactory = {});
    // The page of the dialog's Information tab: its model, language, drives and map popups.
    explicit CRouteLogPage(const PageContext& context);
    ~CRouteLogPage() override;
};
