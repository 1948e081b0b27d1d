#include "settings/pages/basic/BasicPage.h"

#include "app/ResourceManager.h"
#include "app/Settings.h"
#include "card/ConfigConversion.h"
#include "card/ConfigField.h"
#include "card/ConfigSaveChecks.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/basic/BasicPageLists.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kDrivingFirstRadio = 3200;
constexpr int kParkingFirstRadio = 3220;
constexpr int kDrivingFirstEdit = 3206;
constexpr int kParkingFirstEdit = 3226;
constexpr int kLevelRadios = 6; // five presets and Customize
constexpr int kPlateEdit = 3240;
constexpr int kGSensorCheck = 3242;
constexpr int kRearLedCheck = 3271;
constexpr int kStandbyFirst = 3244;
constexpr int kStandbyTenSeconds = 3245;
constexpr int kCutOffVoltageList = 3264;
constexpr int kCutOffTimerList = 3266;
constexpr int kCableLossList = 3281;
constexpr int kExternalPowerCheck = 3267;
constexpr int kExternalPowerTenVoltText = 370;

int FirstRadio(bool driving) { return driving ? kDrivingFirstRadio : kParkingFirstRadio; }
int FirstEdit(bool driving) { return driving ? kDrivingFirstEdit : kParkingFirstEdit; }
int FirstThreshold(bool driving) { return driving ? ConfigField::DrivingImpactX : ConfigField::ParkingImpactX; }

} // namespace

CBasicPage::CBasicPage(const PageContext& context)
    : CSettingsPage(BasicPageDescription(context), context)
{
}

int CBasicPage::RearLedOffset() const
{
    return Family() == PageFamily::NewerV2 && Model() == 17 ? ConfigField::Mp4RearSecurityLedK270X
                                                            : ConfigField::RearSecurityLed;
}

void CBasicPage::RefreshFromRecord()
{
    // Initialize replaced the image with defaults: the word that only external.bin keeps
    // comes back from there.
    if (Family() == PageFamily::Older)
        StoreValue(ConfigField::AviExternalValue, static_cast<std::uint32_t>(ReadExternalValue()));
    CSettingsPage::RefreshFromRecord();
}

void CBasicPage::FillExtraControls()
{
    FillStandbyTime();

    auto& record = Context().records->Record();
    CheckRadioButton(kDrivingFirstRadio, kDrivingFirstRadio + kLevelRadios - 1, kDrivingFirstRadio + record.drivingImpactLevel);
    CheckRadioButton(kParkingFirstRadio, kParkingFirstRadio + kLevelRadios - 1, kParkingFirstRadio + record.parkingImpactLevel);
    ShowImpactThresholds(true);
    ShowImpactThresholds(false);
    UpdateImpactEditsReadOnly();

    if (auto* plate = Item<QLineEdit>(kPlateEdit)) {
        plate->setMaxLength(ConfigField::PlateTextSize);
        plate->setText(PlateDisplayText(Context().records->Image()));
    }
    EnableImpactControls(StoredValue(ConfigField::GSensor) != 0);

    FillRearSecurityLed();
    FillCutOffLists();
    FillCableVoltageLoss();
    m_listsFilled = true; // Initialize only selects again
}

void CBasicPage::FillStandbyTime()
{
    const auto& seconds = StandbySeconds();
    const auto found = std::find(seconds.begin(), seconds.end(), StoredValue(ConfigField::ParkingStandbyTime));
    // A time the recorder does not offer shows as "10sec".
    const int id = found == seconds.end() ? kStandbyTenSeconds : kStandbyFirst + static_cast<int>(found - seconds.begin());
    CheckRadioButton(kStandbyFirst, kStandbyFirst + static_cast<int>(seconds.size()) - 1, id);
}

void CBasicPage::FillRearSecurityLed()
{
    const int offset = RearLedOffset();
    const bool followsChannels = Family() == PageFamily::NewerV2 || (Family() == PageFamily::Newer && Model() == 12);
    if (followsChannels) {
        // Without the rear camera its LED is off and cannot be switched on.
        const bool frontOnly = StoredValue(ConfigField::Mp4RecordingChannels) == 1;
        if (frontOnly)
            StoreValue(offset, 0);
        EnableDlgItem(kRearLedCheck, !frontOnly);
    } else {
        EnableDlgItem(kRearLedCheck, true);
    }
    const std::uint32_t value = StoredValue(offset);
    CheckDlgButton(kRearLedCheck, offset == ConfigField::RearSecurityLed ? value == 0 : value == 1);
}

void CBasicPage::FillCutOffLists()
{
    auto* voltage = Item<QComboBox>(kCutOffVoltageList);
    auto* timer = Item<QComboBox>(kCutOffTimerList);
    if (!m_listsFilled) {
        voltage->clear();
        voltage->addItems(CutOffVoltageTexts());
        timer->clear();
        timer->addItems(CutOffTimerTexts());
    }
    voltage->setCurrentIndex(CutOffVoltagePosition(StoredValue(ConfigField::CutOffVoltage)));
    timer->setCurrentIndex(CutOffTimerPosition(StoredValue(ConfigField::CutOffTimer)));
    CheckDlgButton(kExternalPowerCheck, StoredValue(ConfigField::ExternalPower) == 1);
    EnableCutOffLists();
}

void CBasicPage::EnableCutOffLists()
{
    const bool external = StoredValue(ConfigField::ExternalPower) == 1;
    EnableDlgItem(kCutOffVoltageList, !external);
    EnableDlgItem(kCutOffTimerList, !external);
}

void CBasicPage::FillCableVoltageLoss()
{
    auto* list = Item<QComboBox>(kCableLossList);
    // An unset loss reads as 0.3 V; the image keeps 0 until the user picks an entry.
    auto& record = Context().records->Record();
    if (record.cableVoltageLoss == 0)
        record.cableVoltageLoss = 4;
    if (!m_listsFilled) {
        list->clear();
        list->addItems(CableVoltageLossTexts());
    }
    const std::uint32_t value = record.cableVoltageLoss;
    list->setCurrentIndex(value >= 1 && value <= static_cast<std::uint32_t>(list->count()) ? static_cast<int>(value) - 1 : -1);
}

bool CBasicPage::OnCommand(int id, int notifyCode)
{
    if (id >= kDrivingFirstRadio && id < kDrivingFirstRadio + kLevelRadios) {
        if (notifyCode == BN_CLICKED)
            OnImpactLevel(id, true);
        return true;
    }
    if (id >= kParkingFirstRadio && id < kParkingFirstRadio + kLevelRadios) {
        if (notifyCode == BN_CLICKED)
            OnImpactLevel(id, false);
        return true;
    }
    if (id == kCutOffVoltageList || id == kCutOffTimerList || id == kCableLossList) {
        if (notifyCode != CBN_SELCHANGE)
            return true;
        if (id == kCutOffVoltageList)
            OnCutOffVoltage();
        else if (id == kCutOffTimerList)
            OnCutOffTimer();
        else
            OnCableVoltageLoss();
        return true;
    }
    return CSettingsPage::OnCommand(id, notifyCode);
}

void CBasicPage::AfterStore(const SettingBinding& binding, std::uint32_t value)
{
    if (binding.offset == ConfigField::GSensor)
        EnableImpactControls(value != 0);
    else if (binding.offset == ConfigField::ExternalPower)
        EnableCutOffLists();
}

void CBasicPage::OnImpactLevel(int id, bool driving)
{
    const int first = FirstRadio(driving);
    CheckRadioButton(first, first + kLevelRadios - 1, id);
    const int level = id - first;
    auto& record = Context().records->Record();
    (driving ? record.drivingImpactLevel : record.parkingImpactLevel) = level;
    // A preset writes the image's thresholds only; Customize starts from what they hold.
    if (level != ImpactLevelCustomize) {
        ConfigImage& image = Context().records->Image();
        const int x = FirstThreshold(driving);
        if (driving) {
            const ImpactPreset preset = DrivingImpactPreset(Model(), level);
            image.SetU32(x, preset.x);
            image.SetU32(x + 4, preset.y);
            image.SetU32(x + 8, preset.z);
        } else {
            for (int axis = 0; axis < 3; ++axis)
                image.SetU32(x + 4 * axis, ParkingImpactPreset(level));
        }
    }
    UpdateImpactEditsReadOnly();
    ShowImpactThresholds(driving);
}

void CBasicPage::ShowImpactThresholds(bool driving)
{
    const ConfigImage& image = Context().records->Image();
    for (int axis = 0; axis < 3; ++axis)
        SetDlgItemText(FirstEdit(driving) + axis,
            QString::asprintf("%.2f", image.U32(FirstThreshold(driving) + 4 * axis) / 100.0));
}

void CBasicPage::EnableImpactControls(bool on)
{
    for (bool driving : { true, false }) {
        for (int id = FirstRadio(driving); id < FirstRadio(driving) + kLevelRadios; ++id)
            EnableDlgItem(id, on);
        for (int axis = 0; axis < 3; ++axis)
            EnableDlgItem(FirstEdit(driving) + axis, on);
    }
    if (on)
        UpdateImpactEditsReadOnly();
}

void CBasicPage::UpdateImpactEditsReadOnly()
{
    const auto& record = Context().records->Record();
    for (bool driving : { true, false }) {
        const bool custom = (driving ? record.drivingImpactLevel : record.parkingImpactLevel) == ImpactLevelCustomize;
        for (int axis = 0; axis < 3; ++axis)
            if (auto* edit = Item<QLineEdit>(FirstEdit(driving) + axis))
                edit->setReadOnly(!custom);
    }
}

void CBasicPage::OnCutOffVoltage()
{
    const int position = Item<QComboBox>(kCutOffVoltageList)->currentIndex();
    StoreValue(ConfigField::CutOffVoltage, CutOffVoltageValue(position));
    // The 10 V setting is for portable batteries only: say so each time, and keep the choice.
    if (position == kCutOffExternalTenVoltPosition)
        Warn(kExternalPowerTenVoltText);
}

void CBasicPage::OnCutOffTimer()
{
    StoreValue(ConfigField::CutOffTimer, CutOffTimerValue(Item<QComboBox>(kCutOffTimerList)->currentIndex()));
}

void CBasicPage::OnCableVoltageLoss()
{
    const int position = Item<QComboBox>(kCableLossList)->currentIndex();
    if (position >= 0)
        StoreValue(ConfigField::CableVoltageLoss, static_cast<std::uint32_t>(position + 1));
}

void CBasicPage::CollectSaveInput(ConfigSaveInput& input) const
{
    // The plate as the user sees it: a numeric plate shows as its four digits and is saved
    // as text, instead of being lost because the image's text field was empty.
    input.plate = GetDlgItemText(kPlateEdit);
    for (int axis = 0; axis < 3; ++axis) {
        input.drivingThresholds[static_cast<std::size_t>(axis)] = GetDlgItemText(kDrivingFirstEdit + axis);
        input.parkingThresholds[static_cast<std::size_t>(axis)] = GetDlgItemText(kParkingFirstEdit + axis);
    }
}

REGISTER_SETTINGS_PAGE(CAviBasicPage, CBasicPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4BasicPage, CBasicPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CMp4BasicPageV2, CBasicPage, PageFamily::NewerV2)
