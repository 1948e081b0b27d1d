#include "settings/pages/additional/AdditionalPage.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "platform/ui/WinUser.h"

#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int kShareBar = 3436;
// The PIP boxes in value order: bottom right, top right, top left, bottom left.
constexpr int kFirstPipBox = 3441;
constexpr int kLastPipBox = 3444;
constexpr std::uint32_t kLastAeNight = 2;
constexpr std::uint32_t kDefaultAeNight = 1;

} // namespace

CAdditionalPage::CAdditionalPage(const PageContext& context)
    : CAdditionalPageBase(AdditionalPageDescription(context.family, context.model), context)
{
}

QSlider* CAdditionalPage::ShareBar() const
{
    return Item<QSlider>(kShareBar);
}

bool CAdditionalPage::OnInitDialog()
{
    // An AE value the page cannot show reads as the middle one; the image keeps what it holds.
    if (Context().records && Context().records->Record().nightExposure > kLastAeNight)
        Context().records->Record().nightExposure = kDefaultAeNight;
    if (QSlider* bar = ShareBar()) {
        bar->setRange(0, 10);
        bar->setTickPosition(QSlider::TicksBelow);
        bar->setTickInterval(1);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        connect(bar, &QSlider::valueChanged, this, &CAdditionalPage::OnShareBarMoved);
        connect(bar, &QSlider::sliderReleased, this, &CAdditionalPage::OnShareBarReleased);
    }
    return CAdditionalPageBase::OnInitDialog();
}

void CAdditionalPage::FillExtraControls()
{
    if (QSlider* bar = ShareBar()) {
        const QSignalBlocker quiet(bar);
        bar->setValue(static_cast<int>(StoredValue(ConfigField::ShareNormal) / 10));
    }
    // The labels show the stored shares, not the bar's multiples of ten.
    SetShareLabel(kAlwaysLabel, GetText(kAlwaysText), StoredValue(ConfigField::ShareNormal));
    SetShareLabel(kMotionLabel, GetText(kMotionText), StoredValue(ConfigField::ShareMotion));
    SetPipPosition(StoredValue(ConfigField::PipPosition));
}

void CAdditionalPage::ShowShares(int position)
{
    SetShareLabel(kAlwaysLabel, GetText(kAlwaysText), static_cast<std::uint32_t>(10 * position));
    SetShareLabel(kMotionLabel, GetText(kMotionText), static_cast<std::uint32_t>(100 - 10 * position));
}

void CAdditionalPage::OnShareBarMoved(int position)
{
    ShowShares(position);
    // A drag ends with the release; a key or a click beside the thumb is a movement of its own.
    if (!ShareBar()->isSliderDown())
        OnShareBarReleased();
}

void CAdditionalPage::OnShareBarReleased()
{
    // Every movement is stored, each one after its warning; none is skipped. The labels show
    // what is stored, also when the thumb is let go where it was picked up.
    const int position = ShareBar()->value();
    ShowShares(position);
    const std::uint32_t always = static_cast<std::uint32_t>(10 * position);
    const std::uint32_t motion = static_cast<std::uint32_t>(100 - 10 * position);
    WarnShareChange(always < ShareMinimum() || motion < ShareMinimum());
    StoreValue(ConfigField::ShareNormal, always);
    StoreValue(ConfigField::ShareMotion, motion);
}

void CAdditionalPage::SetPipPosition(std::uint32_t value)
{
    for (int id = kFirstPipBox; id <= kLastPipBox; ++id)
        CheckDlgButton(id, false);
    // A value past the four corners shows as the first one.
    CheckDlgButton(value <= 3 ? kFirstPipBox + static_cast<int>(value) : kFirstPipBox, true);
}

void CAdditionalPage::OnPipBox(int id)
{
    // The four boxes act as one group: a click on the checked box keeps the stored value.
    std::uint32_t value = StoredValue(ConfigField::PipPosition);
    if (!IsDlgButtonChecked(id))
        value = static_cast<std::uint32_t>(id - kFirstPipBox);
    StoreValue(ConfigField::PipPosition, value);
    SetPipPosition(value);
}

bool CAdditionalPage::OnCommand(int id, int notifyCode)
{
    if (id >= kFirstPipBox && id <= kLastPipBox && notifyCode == BN_CLICKED) {
        OnPipBox(id);
        return true;
    }
    return CAdditionalPageBase::OnCommand(id, notifyCode);
}

REGISTER_SETTINGS_PAGE(CAviAdditionalPage, CAdditionalPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4AdditionalPage, CAdditionalPage, PageFamily::Newer)
