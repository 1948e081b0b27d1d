#include "settings/pages/additional/CompactAdditionalPage.h"

#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace {

constexpr unsigned kShareSlider = 32782;
const QRect kShareSliderPlace(40, 30, 380, 27); // pixels, over the "SD Card Capacity" group
constexpr std::uint32_t kLastChannel = 13;

} // namespace

CCompactAdditionalPage::CCompactAdditionalPage(const PageContext& context)
    : CAdditionalPageBase(CompactAdditionalPageDescription(context.family), context)
{
}

bool CCompactAdditionalPage::OnInitDialog()
{
    CreateShareSlider();
    // A channel the list does not hold is taken as the automatic choice, in both records.
    if (StoredValue(WifiChannelOffset(Family())) > kLastChannel)
        StoreValue(WifiChannelOffset(Family()), 0);
    CAdditionalPageBase::OnInitDialog();
    // Until the posted notification relabels them with the thumbs' shares: the record's.
    using namespace ConfigField;
    SetShareLabel(kAlwaysLabel, LoadOwnString(kAlwaysText), StoredValue(ShareNormal));
    SetShareLabel(kMotionLabel, LoadOwnString(kMotionText), StoredValue(ShareMotion));
    SetShareLabel(kEventLabel, LoadOwnString(kEventText), StoredValue(ShareEvent));
    return false;
}

void CCompactAdditionalPage::CreateShareSlider()
{
    m_slider.Create(this, kShareSliderPlace, true, kShareSlider);
    m_slider.raise();
    m_slider.m_thumbLow.Create(&m_slider, true, 1);
    m_slider.m_thumbHigh.Create(&m_slider, true, 0);
    m_slider.SetRange(0, 100, 5);
    // The thumbs go where the image says, not to the ends on the first paint.
    m_slider.m_bLaidOut = true;
}

void CCompactAdditionalPage::FillExtraControls()
{
    if (Context().records) {
        // The thumbs come from the image; the slider keeps them in 0-100 and uncrossed.
        const ConfigImage& image = Context().records->Image();
        const std::uint64_t always = image.U32(ConfigField::ShareNormal);
        const std::uint64_t high = always + image.U32(ConfigField::ShareMotion);
        m_slider.SetPos(static_cast<int>(std::min<std::uint64_t>(always, 100)),
            static_cast<int>(std::min<std::uint64_t>(high, 100)));
    }
    // The shares are then relabelled and stored as the thumbs show them.
    PostMessage(this, WM_RANGESLIDER_CHANGING, 0, 0);
}

bool CCompactAdditionalPage::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case WM_RANGESLIDER_CHANGING:
        OnRangeSliderChanging();
        return true;
    case WM_RANGESLIDER_CHANGED:
        OnRangeSliderChanged();
        return true;
    default:
        return CAdditionalPageBase::event(event);
    }
}

void CCompactAdditionalPage::OnRangeSliderChanging()
{
    int low = 0, high = 0, minimum = 0, maximum = 0, step = 0;
    m_slider.GetPos(&low, &high);
    m_slider.GetRange(&minimum, &maximum, &step);
    const auto always = static_cast<std::uint32_t>(low);
    const auto motion = static_cast<std::uint32_t>(high - low);
    const auto eventShare = static_cast<std::uint32_t>(maximum - high);
    SetShareLabel(kAlwaysLabel, GetText(kAlwaysText), always);
    SetShareLabel(kEventLabel, GetText(kEventText), eventShare);
    SetShareLabel(kMotionLabel, GetText(kMotionText), motion);
    // The shares live in the image alone from here on; Save checks them there.
    if (!Context().records)
        return;
    ConfigImage& image = Context().records->Image();
    image.SetU32(ConfigField::ShareNormal, always);
    image.SetU32(ConfigField::ShareEvent, eventShare);
    image.SetU32(ConfigField::ShareMotion, motion);
}

void CCompactAdditionalPage::OnRangeSliderChanged()
{
    if (!Context().records)
        return;
    const ConfigImage& image = Context().records->Image();
    const std::uint32_t minimum = ShareMinimum();
    WarnShareChange(image.U32(ConfigField::ShareNormal) < minimum || image.U32(ConfigField::ShareEvent) < minimum
        || image.U32(ConfigField::ShareMotion) < minimum);
}

REGISTER_SETTINGS_PAGE(CMp4CompactAdditionalPage, CCompactAdditionalPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CMp4CompactAdditionalPageV2, CCompactAdditionalPage, PageFamily::NewerV2)
