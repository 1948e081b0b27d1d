/*
 * Builds one settings page for each of the three ADAS kinds and adds the speed settings, whose
 * lists and captions depend on the speed unit; all other controls come from the page description
 * and are handled by CSettingsPage. The constructor takes the description, the speed controls and
 * the unit from the record image. RefreshFromRecord reads the unit again, and CorrectStoredValues
 * repairs the vibrator field and the box height before the controls are filled. OnCommand stores
 * the position the user picks, and FollowSpeedUnit moves each stored speed to the same position in
 * the other unit's list. The three page factories are registered when the program starts.
 */
#include "settings/pages/adas/DriverAssistPage.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "platform/ui/WinUser.h"

#include <QComboBox>

namespace {

using namespace ConfigField;

// The five captions 4215 to 4219 get consecutive texts starting at the unit's first text id.
constexpr int kFirstFcwsSpeedCaption = 4215; // to 4219: the five speeds after "Not Use"
constexpr int kFcwsKmhTexts = 15414;
constexpr int kFcwsMphTexts = 15431;
constexpr int kHighSpeedRadio = 4239;
constexpr int kHighSpeedKmhText = 15440;
constexpr int kHighSpeedMphText = 15441;
// CorrectStoredValues replaces this value with kVibratorHighLevel before the controls are filled.
constexpr std::uint32_t kVibratorNeverSet = 255; // the recorder's "not set yet": shown as High Level
constexpr std::uint32_t kVibratorHighLevel = 2;
constexpr float kDefaultBoxHeight = 1.3f;

// A position outside the list, such as a failed lookup, leaves the drop-down with no selection
// (index -1).
void SelectPosition(QComboBox* list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

} // namespace

// m_kind is declared before m_speedUnit, so ImageSpeedUnit can already read it in this initializer
// list.
CDriverAssistPage::CDriverAssistPage(AdasPageKind kind, const PageContext& context)
    : CSettingsPage(AdasPageDescription(kind), context)
    , m_kind(kind)
    , m_speeds(AdasSpeedControls(kind))
    , m_speedUnit(ImageSpeedUnit())
{
}

::SpeedUnit CDriverAssistPage::ImageSpeedUnit() const
{
    // The first page works in km/h whatever the recorder shows.
    if (m_kind == AdasPageKind::Radios || !Context().records)
        return ::SpeedUnit::Kmh;
    // Passed through EditedSpeedUnit, as FollowSpeedUnit does, so the two units are compared in
    // the same terms.
    return EditedSpeedUnit(SpeedUnitOf(Context().records->Image()));
}

void CDriverAssistPage::RefreshFromRecord()
{
    // The unit is read again before the base refresh. The radio page skips captions completely
    // because its speeds stay in km/h.
    m_speedUnit = ImageSpeedUnit();
    if (m_kind != AdasPageKind::Radios)
        ApplyCaptionsAndLayout();
    CSettingsPage::RefreshFromRecord();
}

void CDriverAssistPage::ApplyCaptionsAndLayout()
{
    CSettingsPage::ApplyCaptionsAndLayout();
    ApplySpeedCaptions();
}

void CDriverAssistPage::ApplySpeedCaptions()
{
    if (m_kind == AdasPageKind::Radios)
        return;
    // With Mph, caption 4217 (i = 2) gets text kFcwsMphTexts + 2.
    const int first = m_speedUnit == ::SpeedUnit::Mph ? kFcwsMphTexts : kFcwsKmhTexts;
    for (int i = 0; i < 5; ++i)
        SetDlgItemText(kFirstFcwsSpeedCaption + i, GetText(first + i));
    SetDlgItemText(kHighSpeedRadio, GetText(m_speedUnit == ::SpeedUnit::Mph ? kHighSpeedMphText : kHighSpeedKmhText));
}

void CDriverAssistPage::CorrectStoredValues()
{
    // Needs Context().records to be set.
    ConfigRecordView& records = *Context().records;
    // The radio page has no vibrator binding, so it skips the vibrator repair.
    if (m_kind != AdasPageKind::Radios) {
        // The card's defaults of some models leave this record field unset: the image holds the
        // recorder's value.
        if (Family() == PageFamily::Newer && ModelHas(Model(), &RecorderModelInfo::vibratorLeftInImage))
            records.SetValue(Mp4Vibrator, records.Image().U32(Mp4Vibrator));
        // This also catches a 255 that the copy from the image brings in.
        if (records.Value(Mp4Vibrator) == kVibratorNeverSet)
            records.SetValue(Mp4Vibrator, kVibratorHighLevel);
    }
    // A card that never had a box height gets the usual mounting height.
    if (m_kind == AdasPageKind::Geometry && !m_filledOnce && records.FloatValue(Mp4MountingHeight) == 0.0f)
        records.SetFloatValue(Mp4MountingHeight, kDefaultBoxHeight);
}

void CDriverAssistPage::FillExtraControls()
{
    FillSpeedControls();
    // After the first fill, the box-height default in CorrectStoredValues no longer applies.
    m_filledOnce = true;
}

void CDriverAssistPage::FillSpeedControls()
{
    for (const AdasSpeedControl& speed : m_speeds) {
        // The stored value is looked up in the list for the unit the page currently shows.
        const int position = speed.lists->ForUnit(m_speedUnit).Find(int(StoredValue(speed.offset)));
        // Item returns a combo box only for drop-down speeds. Radio groups go to the else branch
        // and check the button at firstId + position.
        if (auto* list = Item<QComboBox>(speed.firstId)) {
            // The list is cleared and refilled so that its texts match the current unit.
            list->clear();
            list->addItems(DriverAssistOptions::SpeedTexts(m_speedUnit));
            SelectPosition(list, position);
        } else {
            CheckRadioButton(speed.firstId, speed.lastId, speed.firstId + position);
        }
    }
}

void CDriverAssistPage::StoreSpeed(const AdasSpeedControl& speed, int position)
{
    const SpeedValueList& values = speed.lists->ForUnit(m_speedUnit);
    // Ignores positions outside the list, such as -1 from a drop-down with nothing selected.
    if (position < 0 || position >= values.Count())
        return;
    StoreValue(speed.offset, std::uint32_t(values.At(position)));
}

void CDriverAssistPage::FollowSpeedUnit(::SpeedUnit unit)
{
    unit = EditedSpeedUnit(unit);
    // The stored speeds are in the unit the page shows: the unit already shown changes nothing.
    if (m_kind == AdasPageKind::Radios || unit == m_speedUnit)
        return;
    for (const AdasSpeedControl& speed : m_speeds) {
        // The position is looked up in the old unit's list, so m_speedUnit may only change after
        // this loop.
        const int position = speed.lists->ForUnit(m_speedUnit).Find(int(StoredValue(speed.offset)));
        StoreValue(speed.offset, std::uint32_t(speed.lists->ForUnit(unit).At(position)));
    }
    m_speedUnit = unit;
    // Captions and lists are redrawn only once the stored values and the unit agree.
    ApplySpeedCaptions();
    FillSpeedControls();
}

bool CDriverAssistPage::OnCommand(int id, int notifyCode)
{
    for (const AdasSpeedControl& speed : m_speeds) {
        if (id < speed.firstId || id > speed.lastId)
            continue;
        // A drop-down reacts only to a selection change and a radio group only to a click. Either
        // way the command counts as handled and never reaches the base page. For example, clicking
        // 4216 on the radio page stores FcwsSpeedRadioValues.At(2).
        if (auto* list = Item<QComboBox>(speed.firstId)) {
            if (notifyCode == CBN_SELCHANGE)
                StoreSpeed(speed, list->currentIndex());
        } else if (notifyCode == BN_CLICKED) {
            CheckRadioButton(speed.firstId, speed.lastId, id);
            StoreSpeed(speed, id - speed.firstId);
        }
        return true;
    }
    return CSettingsPage::OnCommand(id, notifyCode);
}

namespace {

// The context is copied so that each kind gets its own family. Geometry gets NewerV2, so the Newer
// vibrator copy in CorrectStoredValues never applies to it.
template <AdasPageKind kind, PageFamily family>
std::unique_ptr<TemplatePage> MakeAdasPage(const PageContext& c)
{
    PageContext context = c;
    context.family = family;
    return std::make_unique<CDriverAssistPage>(kind, context);
}

// The && chain stops trying further registrations after the first one that returns false.
[[maybe_unused]] const bool registeredAdasPages =
    RegisterPageFactory("CAdasPage", MakeAdasPage<AdasPageKind::Radios, PageFamily::Newer>)
    && RegisterPageFactory("CAdasVibratorPage", MakeAdasPage<AdasPageKind::Vibrator, PageFamily::Newer>)
    && RegisterPageFactory("CAdasPageV2", MakeAdasPage<AdasPageKind::Geometry, PageFamily::NewerV2>);

} // namespace
