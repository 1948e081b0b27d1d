#pragma once
// The Additional tab on template 182 (newer recorders 12 and 15-18): the split of the card
// between Always, Motion and Event recording on a two-thumb range slider (Always = low thumb,
// Motion = high - low, Event = 100 - high), AC power frequency, automatic formatting, Wi-Fi
// and the Wi-Fi start mode. One class serves both dialogs (registered as
// CMp4CompactAdditionalPage and CMp4CompactAdditionalPageV2); the tables in
// CompactAdditionalPageTables.cpp hold the differences.

#include "settings/pages/additional/AdditionalPageBase.h"

#include "app/RangeSliderCtrl.h"

PageDescription CompactAdditionalPageDescription(PageFamily family);

class CCompactAdditionalPage : public CAdditionalPageBase {
    Q_OBJECT
public:
    explicit CCompactAdditionalPage(const PageContext& context);

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
    void FillExtraControls() override;

private:
    void CreateShareSlider();
    // While a thumb moves: the labels and the image follow.
    void OnRangeSliderChanging();
    // A thumb was let go: the warning; the shares stay as they are.
    void OnRangeSliderChanged();

    CRangeSliderCtrl m_slider;
};
