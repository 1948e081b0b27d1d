#include "settings/pages/obd/ObdPage.h"

#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/gps/TimeZoneList.h"

#include <QEvent>

#include <algorithm>

namespace {

constexpr int kFirstSavesRadio = 3919;
constexpr int kLastSavesRadio = 3922;
constexpr int kSaveInParkingCheck = 3923;
constexpr int kCutOffList = 3930;
constexpr int kEcoDriveCheck = 3933;
constexpr int kEcoLabel = 3934;
constexpr int kNormalLabel = 3935;
constexpr int kUnecoLabel = 3936;
constexpr unsigned kEcoSliderId = 32781;
constexpr std::uint32_t kSavesMask = 0x0F;
constexpr std::uint32_t kSaveInParkingBit = 0x10;
constexpr std::uint32_t kFirstCutOff = 11500;

} // namespace

CObdPage::CObdPage(const PageContext& context)
    : CSettingsPage(ObdPageDescription(context), context)
{
}

QString CObdPage::EcoFormat(int id) const
{
    // The older page follows the UI language; the newer one always uses the program's own texts.
    return Older() ? GetText(id) : LoadOwnString(id);
}

bool CObdPage::OnInitDialog()
{
    // The slider lies over the "Eco Drive" group box, so it is made before the values are set.
    const RECT rect { 40, Older() ? 434 : 436, 420, 447 };
    if (m_ecoSlider.Create(this, rect, true, kEcoSliderId)) {
        m_ecoSlider.raise();
        m_ecoSlider.m_thumbLow.Create(&m_ecoSlider, true, 1);
        m_ecoSlider.m_thumbHigh.Create(&m_ecoSlider, true, 0);
        m_ecoSlider.SetRange(0, 100, 5);
        m_ecoSlider.m_bLaidOut = true; // positions take effect before the first paint
    }
    return CSettingsPage::OnInitDialog();
}

void CObdPage::CorrectStoredValues()
{
    using namespace ConfigField;
    auto& record = Context().records->Record();
    // The recorder counts 1-4 saves (older) or 0-1 (newer) in the low bits; a count it cannot
    // make is cut down in the working record, keeping the parking bit.
    const std::uint32_t count = record.drivingInfoSaving & kSavesMask;
    if (Older() && count > 4)
        record.drivingInfoSaving &= 0x12;
    else if (!Older() && count > 2)
        record.drivingInfoSaving &= 0x11;
    // No control shows GPS in parking mode here; the recorder understands only 0 and 1.
    if (StoredValue(ParkingGps) > 1)
        StoreValue(ParkingGps, 0);
    if (m_filledOnce)
        return; // Initialize shows the defaults as they are
    if (const auto index = StartUpTimeZoneToStore(StoredValue(TimeZone), Context().configPath))
        StoreValue(TimeZone, *index);
    // An unset voltage shows 12.1 V; the image keeps its value until a choice.
    if (record.cutOffVoltage < kFirstCutOff)
        record.cutOffVoltage = 12100;
    if (StoredValue(ExternalPower) == 20)
        StoreValue(ExternalPower, 0);
    if (StoredValue(EcoDriveThreshold) <= 1) {
        StoreValue(EcoDriveThreshold, 60);
        StoreValue(UnecoDriveThreshold, 20);
    }
    if (StoredValue(EcoDrive) > 1)
        StoreValue(EcoDrive, 1);
}

void CObdPage::FillExtraControls()
{
    using namespace ConfigField;
    FillSavesPerSecond();
    CheckDlgButton(kSaveInParkingCheck, (StoredValue(DrivingInfoSaving) & 0xF0) == kSaveInParkingBit);
    EnableExternalPowerDependents();
    FillEcoDrive();
    m_filledOnce = true;
}

void CObdPage::FillSavesPerSecond()
{
    const std::uint32_t count = StoredValue(ConfigField::DrivingInfoSaving) & kSavesMask;
    const int id = Older() ? kFirstSavesRadio + static_cast<int>(count) - 1 : kFirstSavesRadio + static_cast<int>(count);
    CheckRadioButton(kFirstSavesRadio, Older() ? kLastSavesRadio : kFirstSavesRadio + 1, id);
}

void CObdPage::EnableExternalPowerDependents()
{
    const bool external = StoredValue(ConfigField::ExternalPower) == 1;
    EnableDlgItem(kCutOffList, !external);
    EnableDlgItem(kSaveInParkingCheck, !external);
}

void CObdPage::FillEcoDrive()
{
    using namespace ConfigField;
    // The slider shows 100 minus each threshold; SetPos clamps what lies outside 0-100.
    const auto position = [this](int offset) { return 100 - static_cast<int>(std::min<std::uint32_t>(StoredValue(offset), 1000)); };
    m_ecoSlider.SetPos(position(EcoDriveThreshold), position(UnecoDriveThreshold));
    PostMessage(this, WM_RANGESLIDER_CHANGING, 0, 0);
    // After Initialize eco drive shows as on, whatever the defaults hold.
    const bool on = m_filledOnce || StoredValue(EcoDrive) != 0;
    CheckDlgButton(kEcoDriveCheck, on);
    m_ecoSlider.setEnabled(on);
}

bool CObdPage::OnCommand(int id, int notifyCode)
{
    const int lastSaves = Older() ? kLastSavesRadio : kFirstSavesRadio + 1;
    if (id >= kFirstSavesRadio && id <= kLastSavesRadio) {
        // The newer page knows only "1" and "2".
        if (notifyCode == BN_CLICKED && id <= lastSaves)
            OnSavesPerSecond(id);
        return true;
    }
    if (notifyCode == BN_CLICKED) {
        switch (id) {
        case kSaveInParkingCheck:
            OnSaveInParking();
            return true;
        case kEcoDriveCheck:
            OnUseEcoDrive();
            return true;
        default:
            break;
        }
    }
    return CSettingsPage::OnCommand(id, notifyCode);
}

void CObdPage::OnSavesPerSecond(int id)
{
    CheckRadioButton(kFirstSavesRadio, Older() ? kLastSavesRadio : kFirstSavesRadio + 1, id);
    const auto count = static_cast<std::uint32_t>(id - kFirstSavesRadio + (Older() ? 1 : 0));
    StoreValue(ConfigField::DrivingInfoSaving, (StoredValue(ConfigField::DrivingInfoSaving) & 0xF0) | count);
}

void CObdPage::OnSaveInParking()
{
    const std::uint32_t word = StoredValue(ConfigField::DrivingInfoSaving);
    const std::uint32_t updated = IsDlgButtonChecked(kSaveInParkingCheck) ? word & kSavesMask : word | kSaveInParkingBit;
    StoreValue(ConfigField::DrivingInfoSaving, updated);
    CheckDlgButton(kSaveInParkingCheck, (updated & 0xF0) == kSaveInParkingBit);
}

void CObdPage::AfterStore(const SettingBinding& binding, std::uint32_t)
{
    // With external power the recorder neither cuts off nor saves while parked.
    if (binding.offset == ConfigField::ExternalPower)
        EnableExternalPowerDependents();
}

void CObdPage::OnUseEcoDrive()
{
    const std::uint32_t value = IsDlgButtonChecked(kEcoDriveCheck) ? 0 : 1;
    StoreValue(ConfigField::EcoDrive, value);
    CheckDlgButton(kEcoDriveCheck, value != 0);
    m_ecoSlider.setEnabled(value == 1);
}

void CObdPage::OnEcoDriveChanging()
{
    int low = 0, high = 0, minimum = 0, maximum = 0, step = 0;
    m_ecoSlider.GetPos(&low, &high);
    m_ecoSlider.GetRange(&minimum, &maximum, &step);
    const int eco = maximum - low;
    const int uneco = maximum - high;
    const auto format = [](const QString& text, double a, double b = 0) {
        return QString::asprintf(text.toUtf8().constData(), a, b).left(255);
    };
    SetDlgItemText(kEcoLabel, format(EcoFormat(323), eco / 100.0));
    SetDlgItemText(kNormalLabel, format(EcoFormat(324), eco / 100.0, uneco / 100.0));
    SetDlgItemText(kUnecoLabel, format(EcoFormat(325), uneco / 100.0));
    // While a thumb moves only the working record follows; the image on release.
    auto& record = Context().records->Record();
    record.ecoDriveThreshold = static_cast<std::uint32_t>(eco);
    record.unecoDriveThreshold = static_cast<std::uint32_t>(uneco);
}

void CObdPage::OnEcoDriveChanged()
{
    const auto& record = Context().records->Record();
    ConfigImage& image = Context().records->Image();
    image.SetU32(ConfigField::EcoDriveThreshold, record.ecoDriveThreshold);
    image.SetU32(ConfigField::UnecoDriveThreshold, record.unecoDriveThreshold);
}

bool CObdPage::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case WM_RANGESLIDER_CHANGING:
        OnEcoDriveChanging();
        return true;
    case WM_RANGESLIDER_CHANGED:
        OnEcoDriveChanged();
        return true;
    default:
        return CSettingsPage::event(event);
    }
}

REGISTER_SETTINGS_PAGE(CAviObdPage, CObdPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4ObdPage, CObdPage, PageFamily::Newer)
