/*
 * Runs the parts of the Basic tab that its bindings do not cover. The impact sensitivity level of
 * each group lives in the record, and a preset writes its X/Y/Z thresholds straight into the
 * image. The G-sensor enables the impact controls, external power disables the cut-off lists, and
 * the recording channels govern the rear LED check. AfterStore reacts to bound values as they are
 * stored. FillExtraControls restores the level radios and enable states after a fill. OnCommand
 * takes the level radios away from the base class.
 */
#include "settings/pages/basic/BasicPage.h"

#include "app/Settings.h"
#include "card/ConfigConversion.h"
#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/basic/BasicPageLists.h"

#include <QLineEdit>

namespace {

// The six level radios of a group are consecutive ids from its first radio, so a level is id minus
// first radio: 3200-3205 driving, 3220-3225 parking.
constexpr int kDrivingFirstRadio = 3200;
constexpr int kParkingFirstRadio = 3220;
// The X, Y and Z edits of a group follow its first edit: 3206-3208 and 3226-3228.
constexpr int kDrivingFirstEdit = 3206;
constexpr int kParkingFirstEdit = 3226;
constexpr int kLevelRadios = 6; // five presets and Customize
constexpr int kRearLedCheck = 3271;
constexpr int kCutOffVoltageList = 3264;
constexpr int kCutOffTimerList = 3266;
constexpr int kExternalPowerTenVoltText = 370;

int FirstRadio(bool driving) { return driving ? kDrivingFirstRadio : kParkingFirstRadio; }
int FirstEdit(bool driving) { return driving ? kDrivingFirstEdit : kParkingFirstEdit; }
// Offset of a group's X threshold; Y and Z sit at +4 and +8, as OnImpactLevel writes them.
int FirstThreshold(bool driving) { return driving ? ConfigField::DrivingImpactX : ConfigField::ParkingImpactX; }

} // namespace

CBasicPage::CBasicPage(const PageContext& context)
    : CSettingsPage(BasicPageDescription(context), context)
{
}

int CBasicPage::RearLedOffset() const
{
    // The template-137 page of some models keeps the rear LED in a field of its own; every other
    // page uses the shared RearSecurityLed field.
    return RearLedHasOwnField(Context()) ? ConfigField::Mp4RearSecurityLedK270X : ConfigField::RearSecurityLed;
}

void CBasicPage::RefreshFromRecord()
{
    // Initialize replaced the image with defaults: the word that only external.bin keeps
    // comes back from there.
    if (Family() == PageFamily::Older)
        StoreValue(ConfigField::AviExternalValue, static_cast<std::uint32_t>(ReadExternalValue()));
    // The older family's external value is stored first, so the base refresh shows it.
    CSettingsPage::RefreshFromRecord();
}

void CBasicPage::CorrectStoredValues()
{
    // An unset cable loss reads as 0.3 V; the image keeps 0 until the user picks an entry.
    auto& record = Context().records->Record();
    // The stored value 4 is list position 3, the "0.3v" entry, because the loss list stores
    // position + 1.
    if (record.cableVoltageLoss == 0)
        record.cableVoltageLoss = 4;
    // Without the rear camera its LED is off.
    if (RearLedFollowsChannels() && StoredValue(ConfigField::Mp4RecordingChannels) == 1)
        StoreValue(RearLedOffset(), 0);
}

void CBasicPage::FillExtraControls()
{
    auto& record = Context().records->Record();
    // The record's level indexes the radio from the group's first one: level 0 checks 3200, level
    // 2 checks 3202.
    CheckRadioButton(kDrivingFirstRadio, kDrivingFirstRadio + kLevelRadios - 1, kDrivingFirstRadio + record.drivingImpactLevel);
    CheckRadioButton(kParkingFirstRadio, kParkingFirstRadio + kLevelRadios - 1, kParkingFirstRadio + record.parkingImpactLevel);
    EnableImpactControls(StoredValue(ConfigField::GSensor) != 0);
    // EnableImpactControls only sets read-only when enabling, so it is called here for the
    // G-sensor-off case too.
    UpdateImpactEditsReadOnly();

    // ... and cannot be switched on.
    EnableDlgItem(kRearLedCheck, !RearLedFollowsChannels() || StoredValue(ConfigField::Mp4RecordingChannels) != 1);
    // External power counts as on only for exactly 1, the same rule as its StrictCheck binding.
    EnableCutOffLists();
}

bool CBasicPage::RearLedFollowsChannels() const
{
    return ModelHas(Model(), &RecorderModelInfo::rearLedFollowsChannels);
}

void CBasicPage::EnableCutOffLists()
{
    const bool external = StoredValue(ConfigField::ExternalPower) == 1;
    EnableDlgItem(kCutOffVoltageList, !external);
    EnableDlgItem(kCutOffTimerList, !external);
}

bool CBasicPage::OnCommand(int id, int notifyCode)
{
    // Every notification of a level radio is taken here and true returned, so the base class never
    // handles it; only a click changes the level.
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
    return CSettingsPage::OnCommand(id, notifyCode);
}

void CBasicPage::AfterStore(const SettingBinding& binding, std::uint32_t value)
{
    // AfterStore runs after a bound value is written, keeping the dependent enable states in step
    // with it.
    if (binding.offset == ConfigField::GSensor)
        EnableImpactControls(value != 0);
    else if (binding.offset == ConfigField::ExternalPower)
        EnableCutOffLists();
    // The 10 V setting is for portable batteries only: say so each time, and keep the choice.
    else if (binding.offset == ConfigField::CutOffVoltage && value == CutOffVoltageValue(kCutOffExternalTenVoltPosition))
        Warn(kExternalPowerTenVoltText);
}

void CBasicPage::OnImpactLevel(int id, bool driving)
{
    const int first = FirstRadio(driving);
    // The level radios have no binding, so the page checks the clicked one itself.
    CheckRadioButton(first, first + kLevelRadios - 1, id);
    const int level = id - first;
    auto& record = Context().records->Record();
    (driving ? record.drivingImpactLevel : record.parkingImpactLevel) = level;
    // A preset writes the image's thresholds only; Customize starts from what they hold.
    if (level != ImpactLevelCustomize) {
        // Presets go into the image directly; ShowImpactThresholds then refreshes the edits from
        // it.
        ConfigImage& image = Context().records->Image();
        const int x = FirstThreshold(driving);
        if (driving) {
            // Driving presets depend on the model and give three axis values; a parking preset is
            // one value written to all three axes.
            const ImpactPreset preset = DrivingImpactPreset(Model(), level);
            image.SetU32(x, preset.x);
            image.SetU32(x + 4, preset.y);
            image.SetU32(x + 8, preset.z);
        } else {
            for (int axis = 0; axis < 3; ++axis)
                image.SetU32(x + 4 * axis, ParkingImpactPreset(level));
        }
    }
    // Runs after the level is stored, so the group's edits become editable only at Customize.
    UpdateImpactEditsReadOnly();
    ShowImpactThresholds(driving);
}

void CBasicPage::ShowImpactThresholds(bool driving)
{
    // FillControl re-reads each edit through its binding, showing the thresholds just written.
    for (int axis = 0; axis < 3; ++axis)
        FillControl(FirstEdit(driving) + axis);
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
        // Each group is judged by its own level, so one group can be at Customize while the other
        // is read-only.
        const bool custom = (driving ? record.drivingImpactLevel : record.parkingImpactLevel) == ImpactLevelCustomize;
        for (int axis = 0; axis < 3; ++axis)
            if (auto* edit = Item<QLineEdit>(FirstEdit(driving) + axis))
                edit->setReadOnly(!custom);
    }
}

// Each line registers one page class name with its family; all three build a CBasicPage.
REGISTER_SETTINGS_PAGE(CAviBasicPage, CBasicPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4BasicPage, CBasicPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CMp4BasicPageV2, CBasicPage, PageFamily::NewerV2)
