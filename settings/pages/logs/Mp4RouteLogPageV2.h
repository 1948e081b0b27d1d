#pragma once
// The route log page of the four-model dialog (models 15-18): the same page as models 12-14.

#include "settings/pages/logs/Mp4RouteLogPage.h"

class CMp4RouteLogPageV2 : public CMp4RouteLogPage {
    Q_OBJECT
public:
    explicit CMp4RouteLogPageV2(int model, int uiLanguage, PositionPopupFactory popupFactory = {});
    // The page of the dialog's Information tab: its model, language, drives and map popups.
    explicit CMp4RouteLogPageV2(const PageContext& context);
    ~CMp4RouteLogPageV2() override;
};
