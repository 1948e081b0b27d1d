#pragma once
// What the two Additional page families (template 181 and the compact template 182) share:
// the recording-share labels and the warning after a share change, the rows of the Wi-Fi name,
// password and channel, and the AC power frequency message to the dialog.

#include "settings/pages/SettingsPage.h"

#include <cstdint>

// The Wi-Fi channel field: +396 in the older image, +416 in the newer one.
int WifiChannelOffset(PageFamily family);
// The rows of the Wi-Fi name and password (which Save reads and checks) and of the channel list.
void AppendWifiBindings(std::vector<SettingBinding>& bindings, PageFamily family);

class CAdditionalPageBase : public CSettingsPage {
    Q_OBJECT
public:
    CAdditionalPageBase(PageDescription description, const PageContext& context);

protected:
    void AfterStore(const SettingBinding& binding, std::uint32_t value) override;

    // The share labels and the texts of their captions.
    static constexpr int kAlwaysLabel = 3411;
    static constexpr int kMotionLabel = 3412;
    static constexpr int kEventLabel = 3413;
    static constexpr int kAlwaysText = 314;
    static constexpr int kEventText = 315;
    static constexpr int kMotionText = 316;

    // "%s %3d%%": a share label of the caption and the percentage.
    void SetShareLabel(int labelId, const QString& caption, std::uint32_t percent);
    // The smallest share Save accepts for this model; the page warns below it.
    std::uint32_t ShareMinimum() const;
    // After a share change: UI text 317 with the minimum when a share fell below it, else the
    // reminder to format the card (254).
    void WarnShareChange(bool belowMinimum);
};
