#include "settings/pages/video/VideoPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/dialog/DeviceSettingsMessages.h"

namespace {
constexpr int kQualityTextFormatAfterSaving = 376; // save first, then format in the recorder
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
    // Some recorders need the card formatted after a quality change; the others re-split the
    // card themselves.
    if (ModelHas(Model(), &RecorderModelInfo::qualityChangeNeedsFormat))
        Warn(ModelHas(Model(), &RecorderModelInfo::formatsAfterSaving) ? kQualityTextFormatAfterSaving
                                                                       : kQualityText);
}

void CVideoPage::OnRecordingChannels(std::uint32_t value)
{
    // The dialog turns the rear security LED off with the rear camera where the LED follows it.
    if (Host() && ModelHas(Model(), &RecorderModelInfo::rearLedFollowsChannels))
        Host()->SendToDialog(WM_USER_CHANNELS_CHANGED, value);
    Warn(kChannelsText);
}

REGISTER_SETTINGS_PAGE(CAviVideoPage, CVideoPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4VideoPage, CVideoPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CMp4VideoPageV2, CVideoPage, PageFamily::NewerV2)
