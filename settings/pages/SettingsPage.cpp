/*
 * Implements the generic settings page. It covers four pieces: a view that reads and writes a
 * working config record and its image together, the helpers that build binding and layout rows,
 * the page that fills controls from its bindings and stores user input back, and a registry of
 * page factories keyed by class name. Controls are filled in OnInitDialog and again in
 * RefreshFromRecord. Button clicks reach StoreFromControl through OnCommand, while list choices
 * and spin changes reach StorePositionOf. Each store ends in AfterStore. Edits are not stored as
 * they change; CollectSaveInput hands their text to Save.
 */
#include "settings/pages/SettingsPage.h"

#include "app/ResourceManager.h"
#include "card/ConfigConversion.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <type_traits>

namespace {

// Adapts one typed record and its image to ConfigRecordView. Integer and float reads prefer the
// record's field at an offset and fall back to the image; writes go to both.
template <class RecordType>
class RecordViewOf : public ConfigRecordView {
public:
    RecordViewOf(RecordType& record, ConfigImage& image) : m_record(record), m_image(image) {}

    ConfigImage& Image() override { return m_image; }
    ConfigRecordBase& Record() override { return m_record; }

    // Starts from the image's word, then takes the record's u32 or u8 field at that offset when
    // there is one. For example, a u8 field holding 3 returns 3, whatever the image's word holds.
    std::uint32_t Value(int offset) override
    {
        std::uint32_t value = m_image.U32(offset);
        ForField<std::uint32_t, std::uint8_t>(offset, [&](auto& field) { value = field; });
        return value;
    }

    // The value is narrowed to the field's type before it is stored at the field's width, so 0x1FF
    // becomes 0xFF in a u8 field. Only an offset with no record field gets the whole 32-bit word
    // in the image.
    void SetValue(int offset, std::uint32_t value) override
    {
        const bool inRecord = ForField<std::uint32_t, std::uint8_t>(offset, [&](auto& field) {
            field = static_cast<std::decay_t<decltype(field)>>(value);
            StoreConfigField(m_image, offset, field);
        });
        if (!inRecord)
            m_image.SetU32(offset, value);
    }

    float FloatValue(int offset) override
    {
        float value = m_image.F32(offset);
        ForField<float, float>(offset, [&](float& field) { value = field; });
        return value;
    }

    // The image is written even when the record has no float field at that offset.
    void SetFloatValue(int offset, float value) override
    {
        ForField<float, float>(offset, [&](float& field) { field = value; });
        m_image.SetF32(offset, value);
    }

    // The image is written first, and the record's non-numeric field at that offset is then loaded
    // back from it. This keeps the record's text equal to the image's zero-filled, width-limited
    // bytes.
    void SetTextValue(int offset, int width, const QByteArray& text) override
    {
        m_image.SetText(offset, width, text);
        m_record.ForEachField([&](int fieldOffset, auto& field) {
            if constexpr (!std::is_arithmetic_v<std::decay_t<decltype(field)>>)
                if (fieldOffset == offset)
                    LoadConfigField(m_image, offset, field);
        });
    }

private:
    // Runs f on the record's field at offset when its type is A or B; true when there is one.
    template <class A, class B, class F>
    bool ForField(int offset, F&& f)
    {
        bool found = false;
        m_record.ForEachField([&](int fieldOffset, auto& field) {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, A> || std::is_same_v<Field, B>) {
                if (fieldOffset == offset) {
                    f(field);
                    found = true;
                }
            }
        });
        return found;
    }

    RecordType& m_record;
    ConfigImage& m_image;
};

// A function-local static is built on first use, so registrations made during other files' static
// initialization find the table ready.
QHash<QString, PageFactory>& Factories()
{
    static QHash<QString, PageFactory> factories;
    return factories;
}

} // namespace

// The older family always uses the AVI record. Newer stores use the V2 record under template 137
// and the plain MP4 record otherwise.
std::unique_ptr<ConfigRecordView> MakeRecordView(ConfigCardStore& store)
{
    if (!store.IsNewerFamily())
        return std::make_unique<RecordViewOf<AviConfigRecord>>(store.aviConfigRecord, store.aviConfigImage);
    if (store.Kind() == ConfigDialogKind::Template137)
        return std::make_unique<RecordViewOf<Mp4ConfigRecordV2>>(store.mp4ConfigRecordV2, store.mp4ConfigImage);
    return std::make_unique<RecordViewOf<Mp4ConfigRecord>>(store.mp4ConfigRecord, store.mp4ConfigImage);
}

// Every control of the place gets its own Move rule with the same model and family masks.
void AppendPlace(std::vector<LayoutRule>& rules, std::uint32_t models, std::uint32_t families,
    std::initializer_list<PlacedControl> place)
{
    for (const PlacedControl& control : place) {
        LayoutRule rule;
        rule.models = models;
        rule.variants = families;
        rule.action = LayoutAction::Move;
        rule.id = control.id;
        rule.rect = control.rect;
        rules.push_back(rule);
    }
}

// The rule covers firstId through lastId; callers pass 0 as lastId for a single control.
void AppendRule(std::vector<LayoutRule>& rules, std::uint32_t models, std::uint32_t families, LayoutAction action,
    int firstId, int lastId)
{
    LayoutRule rule;
    rule.models = models;
    rule.variants = families;
    rule.action = action;
    rule.id = firstId;
    rule.lastId = lastId;
    rules.push_back(rule);
}

// The position is the index of the stored value in `values`, found by linear search. With values
// {0, 5, 10}, a stored 5 shows entry 1 and a stored 7 shows `fallback`. A chosen entry past the
// end of `values` stores nothing.
SettingBinding ListOfValues(int id, int offset, std::function<QStringList()> items, std::vector<std::uint32_t> values,
    int fallback)
{
    auto position = [values, fallback](ConfigRecordView& records, int field) {
        const auto found = std::find(values.begin(), values.end(), records.Value(field));
        return found == values.end() ? fallback : static_cast<int>(found - values.begin());
    };
    auto store = [values](ConfigRecordView& records, int field, int chosen) {
        if (chosen < static_cast<int>(values.size()))
            records.SetValue(field, values[static_cast<std::size_t>(chosen)]);
    };
    return MappedList(id, offset, std::move(items), std::move(position), std::move(store));
}

// The entries are built again on each fill, only to count them. A stored 4 in a three-entry list
// gives -1, so nothing is selected. A choice stores its position unchanged.
SettingBinding IndexList(int id, int offset, std::function<QStringList()> items)
{
    auto position = [items](ConfigRecordView& records, int field) {
        const std::uint32_t value = records.Value(field);
        return value < static_cast<std::uint32_t>(items().size()) ? static_cast<int>(value) : -1;
    };
    auto store = [](ConfigRecordView& records, int field, int chosen) {
        records.SetValue(field, static_cast<std::uint32_t>(chosen));
    };
    return MappedList(id, offset, std::move(items), std::move(position), std::move(store));
}

SettingBinding MappedList(int id, int offset, std::function<QStringList()> items, ShownPosition position,
    StorePosition store)
{
    SettingBinding binding = MakeBinding(id, id, offset, BindingEncoding::ListPosition);
    binding.items = std::move(items);
    binding.position = std::move(position);
    binding.store = std::move(store);
    return binding;
}

SettingBinding NumberControl(int id, int offset, ShownPosition position, StorePosition store, bool storeShown)
{
    SettingBinding binding = MakeBinding(id, id, offset, BindingEncoding::Number);
    binding.position = std::move(position);
    binding.store = std::move(store);
    binding.storeShown = storeShown;
    return binding;
}

// Shows `width` bytes of the image, decoded as Latin-1.
SettingBinding TextField(int id, int offset, int width, int maxLength, SaveInputField saveInput)
{
    auto text = [width](ConfigRecordView& records, int field) {
        return QString::fromLatin1(records.Image().Text(field, width));
    };
    return ShownTextField(id, offset, maxLength, std::move(text), std::move(saveInput));
}

SettingBinding ShownTextField(int id, int offset, int maxLength, ShownText text, SaveInputField saveInput)
{
    SettingBinding binding = MakeBinding(id, id, offset, BindingEncoding::Text);
    binding.text = std::move(text);
    binding.maxLength = maxLength;
    binding.saveInput = std::move(saveInput);
    return binding;
}

// Reads the image's word rather than the record's. The maxLength of 0 leaves the edit's length
// limit alone.
SettingBinding ScaledNumberField(int id, int offset, double divisor, const char* format, SaveInputField saveInput)
{
    auto text = [divisor, format](ConfigRecordView& records, int field) {
        return QString::asprintf(format, records.Image().U32(field) / divisor);
    };
    return ShownTextField(id, offset, 0, std::move(text), std::move(saveInput));
}

CSettingsPage::CSettingsPage(PageDescription description, PageContext context)
    : TemplatePage(std::move(description.dialogTemplate))
    , m_texts(std::move(description.texts))
    , m_layout(std::move(description.layout))
    , m_bindings(std::move(description.bindings))
    , m_fonts(std::move(description.fonts))
    , m_context(std::move(context))
{
}

CSettingsPage::~CSettingsPage() = default;

// The skin font is applied only when the skin has one, and each range only when both its model and
// family bits match.
bool CSettingsPage::OnInitDialog()
{
    if (QFont* font = GetFont(SKINFONT_DEFAULT)) {
        for (const FontRange& range : m_fonts) {
            if (!(range.models & ModelBit(m_context.model)) || !(range.families & FamilyBit(m_context.family)))
                continue;
            for (int id = range.firstId; id <= range.lastId; ++id)
                if (QWidget* control = GetDlgItem(id))
                    control->setFont(*font);
        }
    }
    ApplyCaptionsAndLayout();
    // The spin boxes are connected before the first fill. FillWidget blocks their signals while it
    // sets them, so filling never stores.
    ConnectNumberControls();
    FillControls();
    return false;
}

void CSettingsPage::ConnectNumberControls()
{
    // The table is fixed once the page is made, so a row is named by its place.
    for (std::size_t row = 0; row < m_bindings.size(); ++row) {
        if (m_bindings[row].encoding != BindingEncoding::Number)
            continue;
        if (auto* spin = Item<QSpinBox>(m_bindings[row].firstId)) {
            connect(spin, &QSpinBox::valueChanged, this,
                [this, row](int value) { StorePositionOf(m_bindings[row], value); });
        }
    }
}

void CSettingsPage::ApplyCaptionsAndLayout()
{
    for (const PageText& text : m_texts)
        SetDlgItemText(text.id, GetText(text.textId));
    // Rules run after the texts, so a rule that retitles a control for a model replaces the family
    // caption.
    ApplyLayoutRules(m_layout, m_context.model, static_cast<int>(m_context.family));
}

void CSettingsPage::RefreshFromRecord()
{
    FillControls();
    update();
}

void CSettingsPage::FillControls()
{
    // The corrections run first, so the controls show the corrected values.
    CorrectStoredValues();
    for (const SettingBinding& binding : m_bindings)
        if (binding.fillModels & ModelBit(m_context.model))
            FillBinding(binding);
    FillExtraControls();
}

// Every binding whose id range holds id is filled, not just the first.
void CSettingsPage::FillControl(int id)
{
    for (const SettingBinding& binding : m_bindings)
        if (binding.Contains(id))
            FillBinding(binding);
}

void CSettingsPage::FillWidget(const SettingBinding& binding)
{
    // Pages without records (information pages) leave their bound widgets as the template made
    // them.
    if (!m_context.records)
        return;
    ConfigRecordView& records = *m_context.records;
    QWidget* control = GetDlgItem(binding.firstId);
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // Entries are added only while the list is empty, so later fills keep them and only move
        // the selection.
        if (list->count() == 0 && binding.items)
            list->addItems(binding.items());
        const int position = binding.position(records, binding.offset);
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        const QString text = binding.text(records, binding.offset);
        // The limit is raised to the stored text's length, so a longer stored text is shown whole
        // rather than cut.
        if (binding.maxLength > 0)
            edit->setMaxLength(std::max(binding.maxLength, static_cast<int>(text.size())));
        edit->setText(text);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        {
            const QSignalBlocker quiet(spin);
            spin->setValue(binding.position(records, binding.offset));
        }
        // After a blocked set, the spin box holds its clamped value, which is stored back here.
        // With a range of 0..10 and a stored 25, the box shows 10 and the field takes what 10
        // stands for.
        if (binding.storeShown)
            binding.store(records, binding.offset, spin->value());
    }
}

void CSettingsPage::FillBinding(const SettingBinding& binding)
{
    // Read once for the button encodings; the widget encodings read through their own position and
    // text functions.
    const std::uint32_t value = StoredValue(binding.offset);
    switch (binding.encoding) {
    case BindingEncoding::ListPosition:
    case BindingEncoding::Number:
    case BindingEncoding::Text:
        FillWidget(binding);
        break;
    case BindingEncoding::Index:
        // The recorder's radio values are 16-bit: the high half of the word is not part of the
        // choice (and stays stored). A value outside the group checks none of its radios.
        CheckRadioButton(binding.firstId, binding.lastId, binding.firstId + static_cast<int>(value & 0xFFFF));
        break;
    case BindingEncoding::ValueTable: {
        // A value the table lacks checks the fallback radio, or none.
        const auto found = std::find(binding.values.begin(), binding.values.end(), value);
        // With no fallback, the missing position is one past the group. For ids 100..102, that
        // gives id 103, which lies outside the range, so no radio is checked.
        const int missing = binding.fallback >= 0 ? binding.fallback : binding.lastId - binding.firstId + 1;
        const int position = found == binding.values.end() ? missing : static_cast<int>(found - binding.values.begin());
        CheckRadioButton(binding.firstId, binding.lastId, binding.firstId + position);
        break;
    }
    case BindingEncoding::OnOff:
        CheckDlgButton(binding.firstId, value != 0);
        break;
    case BindingEncoding::ExactlyOne:
        CheckDlgButton(binding.firstId, value == 1);
        break;
    case BindingEncoding::Inverted:
        CheckDlgButton(binding.firstId, value == 0);
        break;
    case BindingEncoding::BitField:
        CheckDlgButton(binding.firstId, (value & binding.mask) != 0);
        break;
    case BindingEncoding::OnOffPair:
        CheckRadioButton(binding.firstId, binding.lastId, value != 0 ? binding.firstId : binding.lastId);
        break;
    }
}

bool CSettingsPage::OnCommand(int id, int notifyCode)
{
    // The first binding holding id decides. An id that no binding holds returns false so a derived
    // page can handle it.
    for (const SettingBinding& binding : m_bindings) {
        if (!binding.Contains(id))
            continue;
        switch (binding.encoding) {
        case BindingEncoding::ListPosition:
            if (notifyCode == CBN_SELCHANGE)
                if (auto* list = Item<QComboBox>(id))
                    StorePositionOf(binding, list->currentIndex());
            // Any notification from a list is claimed, but only a selection change stores.
            return true;
        case BindingEncoding::Number:
        case BindingEncoding::Text:
            return true; // numbers store on every change of value; Save reads the texts
        default:
            // Buttons store only on a click; other notifications are left to the caller.
            if (notifyCode != BN_CLICKED)
                return false;
            StoreFromControl(binding, id);
            return true;
        }
    }
    return false;
}

void CSettingsPage::StorePositionOf(const SettingBinding& binding, int position)
{
    // A position of -1 (nothing selected) stores nothing.
    if (position < 0 || !m_context.records)
        return;
    binding.store(*m_context.records, binding.offset, position);
    // AfterStore gets the value read back, so it sees what the record holds after any narrowing by
    // the store function.
    AfterStore(binding, StoredValue(binding.offset));
}

void CSettingsPage::StoreFromControl(const SettingBinding& binding, int clickedId)
{
    std::uint32_t value = 0;
    switch (binding.encoding) {
    case BindingEncoding::ListPosition:
    case BindingEncoding::Number:
    case BindingEncoding::Text:
        return; // stored by their own notifications
    case BindingEncoding::Index:
        // The buttons are non-automatic, so this handler checks the clicked radio itself before
        // storing.
        CheckRadioButton(binding.firstId, binding.lastId, clickedId);
        value = static_cast<std::uint32_t>(clickedId - binding.firstId);
        break;
    case BindingEncoding::ValueTable:
        CheckRadioButton(binding.firstId, binding.lastId, clickedId);
        // `values` needs an entry for every radio of the group.
        value = binding.values.at(static_cast<std::size_t>(clickedId - binding.firstId));
        break;
    case BindingEncoding::OnOffPair:
        CheckRadioButton(binding.firstId, binding.lastId, clickedId);
        value = clickedId == binding.firstId ? 1 : 0;
        break;
    case BindingEncoding::OnOff:
    case BindingEncoding::ExactlyOne:
    case BindingEncoding::Inverted: {
        // The new state is the opposite of the current one, because nothing toggled the box before
        // this handler.
        const bool checked = !IsDlgButtonChecked(clickedId);
        CheckDlgButton(clickedId, checked);
        // OnOff and ExactlyOne store 1 when checked, and Inverted stores 0 when checked.
        value = (checked == (binding.encoding != BindingEncoding::Inverted)) ? 1 : 0;
        break;
    }
    case BindingEncoding::BitField: {
        const bool checked = !IsDlgButtonChecked(clickedId);
        CheckDlgButton(clickedId, checked);
        const std::uint32_t old = StoredValue(binding.offset);
        // Only the mask's bits change. With old 0x05 and mask 0x02, checking stores 0x07 and
        // unchecking stores 0x05.
        value = checked ? (old | binding.mask) : (old & ~binding.mask);
        break;
    }
    }
    StoreValue(binding.offset, value);
    // Here AfterStore gets the value as computed, not as read back.
    AfterStore(binding, value);
}

void CSettingsPage::AfterStore(const SettingBinding&, std::uint32_t) {}

void CSettingsPage::StoreValue(int offset, std::uint32_t value)
{
    // Without records a store does nothing, and StoredValue then reads 0.
    if (m_context.records)
        m_context.records->SetValue(offset, value);
}

std::uint32_t CSettingsPage::StoredValue(int offset) const
{
    return m_context.records ? m_context.records->Value(offset) : 0;
}

void CSettingsPage::CollectSaveInput(ConfigSaveInput& input) const
{
    // Only Text bindings with a saveInput function and an existing control feed Save.
    for (const SettingBinding& binding : m_bindings)
        if (binding.encoding == BindingEncoding::Text && binding.saveInput && GetDlgItem(binding.firstId))
            binding.saveInput(input, GetDlgItemText(binding.firstId));
}

void CSettingsPage::Warn(int textId)
{
    // The UI text is cut to 255 characters before it is shown.
    WarnText(GetText(textId).left(255));
}

void CSettingsPage::WarnText(const QString& text)
{
    // The page has no title: its boxes have an empty caption, not the "Error" of an untitled box.
    const QString caption = windowTitle();
    ShowMessageBox(this, text, MB_OK | MB_ICONWARNING, caption.isNull() ? QStringLiteral("") : caption);
}

bool RegisterPageFactory(const char* className, PageFactory factory)
{
    // A second registration under the same name replaces the first. Returning true lets the macro
    // initialize a namespace-scope bool with the call.
    Factories().insert(QString::fromLatin1(className), std::move(factory));
    return true;
}

PageFactory ReplacePageFactory(const QString& className, PageFactory factory)
{
    // take removes the old factory and returns it, or returns an empty function when there was
    // none. An empty replacement therefore leaves the name unregistered.
    PageFactory previous = Factories().take(className);
    if (factory)
        Factories().insert(className, std::move(factory));
    return previous;
}

PageFactory FindPageFactory(const QString& className)
{
    // An unknown name gives a default-constructed, empty function.
    return Factories().value(className);
}
