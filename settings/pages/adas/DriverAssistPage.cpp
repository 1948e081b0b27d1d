#include "settings/pages/adas/DriverAssistPage.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/adas/CentimetreSpinBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {

using namespace ConfigField;

constexpr int kFirstFcwsSpeedCaption = 4215; // to 4219: the five speeds after "Not Use"
constexpr int kFcwsKmhTexts = 15414;
constexpr int kFcwsMphTexts = 15431;
constexpr int kHighSpeedRadio = 4239;
constexpr int kHighSpeedKmhText = 15440;
constexpr int kHighSpeedMphText = 15441;
constexpr int kFirstVibratorRadio = 4236;
constexpr int kLastVibratorRadio = 4239;
constexpr std::uint32_t kVibratorNeverSet = 255; // the recorder's "not set yet": shown as High Level
constexpr std::uint32_t kVibratorHighLevel = 2;
constexpr float kDefaultBoxHeight = 1.3f;

// The whole centimetres an edit shows for a measurement in metres, within the edit's range.
int CentimetresShown(float metres, const AdasCentimetreControl& control)
{
    const float centimetres = metres * 100.0f;
    if (!(centimetres >= float(control.minimum)))
        return control.minimum; // also a NaN
    if (centimetres >= float(control.maximum))
        return control.maximum;
    return int(centimetres);
}

void SelectPosition(QComboBox* list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

} // namespace

CDriverAssistPage::CDriverAssistPage(AdasPageKind kind, const PageContext& context)
    : CSettingsPage(AdasPageDescription(kind), context)
    , m_kind(kind)
    , m_speeds(AdasSpeedControls(kind))
    , m_lists(AdasListControls(kind))
    , m_centimetres(AdasCentimetreControls(kind))
    , m_speedUnit(ImageSpeedUnit())
{
}

int CDriverAssistPage::ImageSpeedUnit() const
{
    // The first page works in km/h whatever the recorder shows.
    if (m_kind == AdasPageKind::Radios || !Context().records)
        return 0;
    return Context().records->Image().U32(ConfigField::SpeedUnit) == 1 ? 1 : 0;
}

bool CDriverAssistPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    for (const AdasCentimetreControl& control : m_centimetres)
        if (auto* edit = Item<CentimetreSpinBox>(control.id))
            connect(edit, &QSpinBox::valueChanged, this, [this, control](int value) { StoreCentimetres(control, value); });
    return false;
}

void CDriverAssistPage::RefreshFromRecord()
{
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
    const int first = m_speedUnit == 1 ? kFcwsMphTexts : kFcwsKmhTexts;
    for (int i = 0; i < 5; ++i)
        SetDlgItemText(kFirstFcwsSpeedCaption + i, GetText(first + i));
    SetDlgItemText(kHighSpeedRadio, GetText(m_speedUnit == 1 ? kHighSpeedMphText : kHighSpeedKmhText));
}

void CDriverAssistPage::FillExtraControls()
{
    FillSpeedControls();
    if (m_kind != AdasPageKind::Radios)
        FillVibrator();
    FillLists();
    FillCentimetres();
    m_filledOnce = true;
}

void CDriverAssistPage::FillSpeedControls()
{
    for (const AdasSpeedControl& speed : m_speeds) {
        const int position = speed.lists->ForUnit(m_speedUnit).Find(int(StoredValue(speed.offset)));
        if (auto* list = Item<QComboBox>(speed.firstId)) {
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
    if (position < 0 || position >= values.Count())
        return;
    StoreValue(speed.offset, std::uint32_t(values.At(position)));
}

void CDriverAssistPage::FollowSpeedUnit(int unit)
{
    unit = unit == 1 ? 1 : 0;
    // The stored speeds are in the unit the page shows: the unit already shown changes nothing.
    if (m_kind == AdasPageKind::Radios || unit == m_speedUnit)
        return;
    for (const AdasSpeedControl& speed : m_speeds) {
        const int position = speed.lists->ForUnit(m_speedUnit).Find(int(StoredValue(speed.offset)));
        StoreValue(speed.offset, std::uint32_t(speed.lists->ForUnit(unit).At(position)));
    }
    m_speedUnit = unit;
    ApplySpeedCaptions();
    FillSpeedControls();
}

void CDriverAssistPage::FillVibrator()
{
    ConfigRecordView& records = *Context().records;
    // The card's defaults leave this record field of models 13, 14 and 19 unset: the image
    // holds the recorder's value.
    if (Family() == PageFamily::Newer && (Model() == 13 || Model() == 14 || Model() == 19))
        records.SetValue(Mp4Vibrator, records.Image().U32(Mp4Vibrator));
    if (records.Value(Mp4Vibrator) == kVibratorNeverSet)
        records.SetValue(Mp4Vibrator, kVibratorHighLevel);
    const std::uint32_t value = records.Value(Mp4Vibrator);
    CheckRadioButton(kFirstVibratorRadio, kLastVibratorRadio, kFirstVibratorRadio + int(value & 0xFFFF));
}

void CDriverAssistPage::FillLists()
{
    for (const AdasListControl& control : m_lists) {
        auto* list = Item<QComboBox>(control.id);
        if (!list)
            continue;
        if (!m_filledOnce)
            list->addItems(control.texts());
        SelectPosition(list, control.position(*Context().records, control.offset));
    }
}

void CDriverAssistPage::FillCentimetres()
{
    ConfigRecordView& records = *Context().records;
    for (const AdasCentimetreControl& control : m_centimetres) {
        auto* edit = Item<CentimetreSpinBox>(control.id);
        if (!edit)
            continue;
        // A card that never had a box height gets the usual mounting height.
        if (!m_filledOnce && control.offset == Mp4MountingHeight && records.FloatValue(control.offset) == 0.0f)
            records.SetFloatValue(control.offset, kDefaultBoxHeight);
        {
            const QSignalBlocker blocker(edit);
            edit->setValue(CentimetresShown(records.FloatValue(control.offset), control));
        }
        // The fields hold what the edits show, in whole centimetres.
        StoreCentimetres(control, edit->value());
    }
}

void CDriverAssistPage::StoreCentimetres(const AdasCentimetreControl& control, int centimetres)
{
    Context().records->SetFloatValue(control.offset, float(centimetres / 100.0));
}

bool CDriverAssistPage::OnCommand(int id, int notifyCode)
{
    for (const AdasSpeedControl& speed : m_speeds) {
        if (id < speed.firstId || id > speed.lastId)
            continue;
        if (auto* list = Item<QComboBox>(speed.firstId)) {
            if (notifyCode == CBN_SELCHANGE)
                StoreSpeed(speed, list->currentIndex());
        } else if (notifyCode == BN_CLICKED) {
            CheckRadioButton(speed.firstId, speed.lastId, id);
            StoreSpeed(speed, id - speed.firstId);
        }
        return true;
    }
    for (const AdasListControl& control : m_lists) {
        if (id != control.id)
            continue;
        const auto* list = Item<QComboBox>(id);
        if (notifyCode == CBN_SELCHANGE && list && list->currentIndex() >= 0)
            control.store(*Context().records, control.offset, list->currentIndex());
        return true;
    }
    return CSettingsPage::OnCommand(id, notifyCode);
}

namespace {

template <AdasPageKind kind, PageFamily family>
std::unique_ptr<TemplatePage> MakeAdasPage(const PageContext& c)
{
    PageContext context = c;
    context.family = family;
    return std::make_unique<CDriverAssistPage>(kind, context);
}

[[maybe_unused]] const bool registeredAdasPages =
    RegisterPageFactory("CAdasPage", MakeAdasPage<AdasPageKind::Radios, PageFamily::Newer>)
    && RegisterPageFactory("CAdasVibratorPage", MakeAdasPage<AdasPageKind::Vibrator, PageFamily::Newer>)
    && RegisterPageFactory("CAdasPageV2", MakeAdasPage<AdasPageKind::Geometry, PageFamily::NewerV2>);

} // namespace
