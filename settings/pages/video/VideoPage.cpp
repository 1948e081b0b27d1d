#include "settings/pages/video/VideoPage.h"

#include "card/ConfigField.h"
#include "settings/dialog/DeviceSettingsMessages.h"

namespace {
constexpr int kQualityTextModel12 = 376; // model 12: save first, then format in the recorder
constexpr int kQualityText = 377;
constexpr int kChannelsText = 380;
} // namespace

CVideoPage::CVideoPage(const PageContext& context)
    : CSettingsPage(VideoPageDescription(context.family), context)
{
}

void CVideoPage::AfterStore(const SettingBinding& binding, std::uint32_t value)
{
    using namespace ConfigField;
    if (binding.offset == FrontVideoQuality || binding.offset == RearVideoQuality)
        ShowQualityWarning();
    else if (binding.offset == Mp4RecordingChannels)
        OnRecordingChannels(value);
}

void CVideoPage::ShowQualityWarning()
{
    // Older recorders 1-3 and every newer recorder from 12 on need the card formatted after a
    // quality change; the others re-split the card themselves.
    const bool warn = Family() == PageFamily::Older ? (Model() >= 1 && Model() <= 3) : Model() >= 12;
    if (warn)
        Warn(Model() == 12 ? kQualityTextModel12 : kQualityText);
}

void CVideoPage::OnRecordingChannels(std::uint32_t value)
{
    // The dialog turns the rear security LED off with the rear camera; models 13 and 14 keep it.
    if (Host() && (Family() == PageFamily::NewerV2 || Model() == 12))
        Host()->SendToDialog(WM_USER_CHANNELS_CHANGED, value);
    Warn(kChannelsText);
}

REGISTER_SETTINGS_PAGE(CAviVideoPage, CVideoPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4VideoPage, CVideoPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CMp4VideoPageV2, CVideoPage, PageFamily::NewerV2)
