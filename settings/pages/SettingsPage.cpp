#include "settings/pages/SettingsPage.h"

#include "app/ResourceManager.h"
#include "card/ConfigConversion.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <QHash>

#include <algorithm>
#include <type_traits>

namespace {

template <class RecordType>
class RecordViewOf : public ConfigRecordView {
public:
    RecordViewOf(RecordType& record, ConfigImage& image) : m_record(record), m_image(image) {}

    ConfigImage& Image() override { return m_image; }
    ConfigRecordBase& Record() override { return m_record; }

    std::uint32_t Value(int offset) override
    {
        std::uint32_t value = m_image.U32(offset);
        ForField<std::uint32_t, std::uint8_t>(offset, [&](auto& field) { value = field; });
        return value;
    }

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

    void SetFloatValue(int offset, float value) override
    {
        ForField<float, float>(offset, [&](float& field) { field = value; });
        m_image.SetF32(offset, value);
    }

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

QHash<QString, PageFactory>& Factories()
{
    static QHash<QString, PageFactory> factories;
    return factories;
}

} // namespace

std::unique_ptr<ConfigRecordView> MakeRecordView(ConfigCardStore& store)
{
    if (!store.IsNewerFamily())
        return std::make_unique<RecordViewOf<AviConfigRecord>>(store.aviConfigRecord, store.aviConfigImage);
    if (store.Kind() == ConfigDialogKind::Template137)
        return std::make_unique<RecordViewOf<Mp4ConfigRecordV2>>(store.mp4ConfigRecordV2, store.mp4ConfigImage);
    return std::make_unique<RecordViewOf<Mp4ConfigRecord>>(store.mp4ConfigRecord, store.mp4ConfigImage);
}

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
    FillControls();
    return false;
}

void CSettingsPage::ApplyCaptionsAndLayout()
{
    for (const PageText& text : m_texts)
        SetDlgItemText(text.id, GetText(text.textId));
    ApplyLayoutRules(m_layout, m_context.model, static_cast<int>(m_context.family));
}

void CSettingsPage::RefreshFromRecord()
{
    FillControls();
    update();
}

void CSettingsPage::FillControls()
{
    for (const SettingBinding& binding : m_bindings)
        if (binding.fillModels & ModelBit(m_context.model))
            FillBinding(binding);
    FillExtraControls();
}

void CSettingsPage::FillBinding(const SettingBinding& binding)
{
    const std::uint32_t value = StoredValue(binding.offset);
    switch (binding.encoding) {
    case BindingEncoding::Index:
        // The recorder's radio values are 16-bit: the high half of the word is not part of the
        // choice (and stays stored). A value outside the group checks none of its radios.
        CheckRadioButton(binding.firstId, binding.lastId, binding.firstId + static_cast<int>(value & 0xFFFF));
        break;
    case BindingEncoding::ValueTable: {
        const auto found = std::find(binding.values.begin(), binding.values.end(), value);
        const int position = found == binding.values.end() ? binding.lastId - binding.firstId + 1
                                                           : static_cast<int>(found - binding.values.begin());
        CheckRadioButton(binding.firstId, binding.lastId, binding.firstId + position);
        break;
    }
    case BindingEncoding::OnOff:
        CheckDlgButton(binding.firstId, value != 0);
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
    if (notifyCode != BN_CLICKED)
        return false;
    for (const SettingBinding& binding : m_bindings) {
        if (binding.Contains(id)) {
            StoreFromControl(binding, id);
            return true;
        }
    }
    return false;
}

void CSettingsPage::StoreFromControl(const SettingBinding& binding, int clickedId)
{
    std::uint32_t value = 0;
    switch (binding.encoding) {
    case BindingEncoding::Index:
        CheckRadioButton(binding.firstId, binding.lastId, clickedId);
        value = static_cast<std::uint32_t>(clickedId - binding.firstId);
        break;
    case BindingEncoding::ValueTable:
        CheckRadioButton(binding.firstId, binding.lastId, clickedId);
        value = binding.values.at(static_cast<std::size_t>(clickedId - binding.firstId));
        break;
    case BindingEncoding::OnOffPair:
        CheckRadioButton(binding.firstId, binding.lastId, clickedId);
        value = clickedId == binding.firstId ? 1 : 0;
        break;
    case BindingEncoding::OnOff:
    case BindingEncoding::Inverted: {
        const bool checked = !IsDlgButtonChecked(clickedId);
        CheckDlgButton(clickedId, checked);
        value = (checked == (binding.encoding == BindingEncoding::OnOff)) ? 1 : 0;
        break;
    }
    case BindingEncoding::BitField: {
        const bool checked = !IsDlgButtonChecked(clickedId);
        CheckDlgButton(clickedId, checked);
        const std::uint32_t old = StoredValue(binding.offset);
        value = checked ? (old | binding.mask) : (old & ~binding.mask);
        break;
    }
    }
    StoreValue(binding.offset, value);
    AfterStore(binding, value);
}

void CSettingsPage::AfterStore(const SettingBinding&, std::uint32_t) {}

void CSettingsPage::StoreValue(int offset, std::uint32_t value)
{
    if (m_context.records)
        m_context.records->SetValue(offset, value);
}

std::uint32_t CSettingsPage::StoredValue(int offset) const
{
    return m_context.records ? m_context.records->Value(offset) : 0;
}

void CSettingsPage::CollectSaveInput(ConfigSaveInput&) const {}

void CSettingsPage::Warn(int textId)
{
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
    Factories().insert(QString::fromLatin1(className), std::move(factory));
    return true;
}

PageFactory ReplacePageFactory(const QString& className, PageFactory factory)
{
    PageFactory previous = Factories().take(className);
    if (factory)
        Factories().insert(className, std::move(factory));
    return previous;
}

PageFactory FindPageFactory(const QString& className)
{
    return Factories().value(className);
}
