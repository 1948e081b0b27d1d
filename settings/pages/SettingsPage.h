#pragma once
// The shape of every settings page of the Device Settings dialog, as data.
//
// A page is a TemplatePage (a child dialog built from a DialogTemplate) that edits the dialog's
// working record and config.bin image through a ConfigRecordView. Each page family describes
// itself with four tables and overrides only the side effects it has:
//
//   template  DialogTemplate: every control of every model (id, kind, rect in dialog units, style)
//   texts     PageText rows: control id -> UI text id, set on every page of the family
//   layout    LayoutRule rows: hide / show / move / retitle per model (ModelMask) and page
//             family (VariantBit(PageFamily)); run in table order after the texts
//   bindings  SettingBinding rows: a control id range -> an image offset and its encoding
//   fonts     FontRange rows: the controls that get the skin's default font
//
// The three verbs are generic: FillControls (set every bound control from the working record:
// OnInitDialog and RefreshFromRecord), the click, choice and change handlers (StoreFromControl
// and the list / number notifications: write the value into the working record AND the image,
// field width taken from the record) and the defaults (the dialog resets the records through
// ConfigCardStore::Initialize, then calls RefreshFromRecord of every page). Save reads the
// bound edits through CollectSaveInput.
//
// How to add a page family (e.g. Basic):
//  1. Create settings/pages/basic/BasicPage.h/.cpp (class CBasicPage : public CSettingsPage) and,
//     when the tables are long, BasicPageTables.h/.cpp beside it.
//  2. Template: a function returning DialogTemplate{183, {}, 417, 304, {controls...}} (the page
//     area is 626 x 494 pixels = 417 x 304 dialog units). Radios are ControlKind::RadioButton
//     and check boxes ControlKind::CheckBox (non-automatic: the binding's handler checks them).
//  3. Texts: std::vector<PageText>{{3200, 14100}, ...}; ids missing from the catalogs read empty.
//     Fonts: std::vector<FontRange>{{firstId, lastId}} (optionally with model/family masks).
//  4. Layout: std::vector<LayoutRule>; use ModelsWhere(&RecorderModelInfo::...) and FamilyBits({PageFamily::...});
//     AppendPlace(rules, models, families, {{id, {x, y, cx, cy}}, ...}) moves a whole group.
//  5. Bindings: std::vector<SettingBinding>{ Radio(first, last, offset), Choice(first, last,
//     offset, {values...}[, fallbackId]), Check(id, offset), StrictCheck(id, offset) (checked
//     only for 1), InvertedCheck(id, offset), BitCheck(id, offset, mask) } for buttons; for the
//     other controls ListOfValues(id, offset, items, {values...}, fallback), IndexList(id,
//     offset, items), MappedList(id, offset, items, position, store), NumberControl(id, offset,
//     position, store) (spin boxes, stored on every change), TextField(id, offset, width,
//     maxLength, saveInput), ShownTextField and ScaledNumberField (edits that Save reads:
//     saveInput puts the text where Save's checks take it). A binding with fillModels set is
//     filled only for those models (it is still stored on a click). Fields the record lacks
//     (e.g. +432 in Mp4ConfigRecord) go to the image only.
//  6. Side effects: override AfterStore(const SettingBinding&, value); compare binding.offset.
//     Warnings: Warn(textId) (page-owned box, MB_ICONWARNING, empty caption). Cross-page
//     messages: Host()->SendToDialog(WM_USER_..., value) (DeviceSettingsMessages.h).
//     Values the page forces before it shows the records (start-up corrections): override
//     CorrectStoredValues(). Controls no binding can describe (the share track bar, stored on
//     release after its warning; the two-thumb sliders; the motion lamps): FillExtraControls()
//     and OnCommand (call CSettingsPage::OnCommand for the rest). Save input that is no edit
//     (the motion masks): override CollectSaveInput and call the base for the bound edits.
//  7. Register: in BasicPage.cpp, at namespace scope:
//        REGISTER_SETTINGS_PAGE(CAviBasicPage, CBasicPage, PageFamily::Older)
//        REGISTER_SETTINGS_PAGE(CMp4BasicPage, CBasicPage, PageFamily::Newer)
//        REGISTER_SETTINGS_PAGE(CMp4BasicPageV2, CBasicPage, PageFamily::NewerV2)
//     The page-set table (settings/dialog/PageSetTable.cpp) already names every class; the
//     dialog creates a page as soon as a factory of that name is registered. No shared file
//     needs an edit. (tavo_settings is an object library, so self-registering files are kept.)
//  8. Test (tests/settings/<family>_page_test.cpp, see video_page_test.cpp): open the dialog
//     with OpenSettingsDialog(model, obdMode, NoDrives() or card.Drives()) from
//     tests/settings/SettingsTestCard.h, take dialog->Page(PageRole::Basic), click a control
//     with QTest::mouseClick(page->GetDlgItem(id), Qt::LeftButton) and check
//     dialog->Store().CurrentImage().U32(offset) and dialog->Records().Value(offset). Answer
//     warnings with a MessageBoxRecorder and check its Shown() texts.

#include "platform/ui/LayoutRule.h"
#include "platform/ui/TemplatePage.h"
#include "settings/pages/logs/PositionPopup.h"

#include "card/ConfigCardStore.h"
#include "card/ConfigImage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// The three working-record families a page can edit. The values are the layout rules' variants.
enum class PageFamily : int {
    Older = 0, // AviConfigRecord + AviConfigImage, template-130 dialog
    Newer = 1, // Mp4ConfigRecord + Mp4ConfigImage, template-130 dialog
    NewerV2 = 2, // Mp4ConfigRecordV2 + Mp4ConfigImage, template-137 dialog
};

constexpr std::uint32_t FamilyBit(PageFamily family) { return VariantBit(static_cast<int>(family)); }
constexpr std::uint32_t FamilyBits(std::initializer_list<PageFamily> families)
{
    std::uint32_t bits = 0;
    for (PageFamily family : families)
        bits |= FamilyBit(family);
    return bits;
}

// The working record and the image of one family, reached by image offset. SetValue writes the
// record's counterpart (when the record has one) and the image, at the record field's width.
class ConfigRecordView {
public:
    virtual ~ConfigRecordView() = default;
    virtual ConfigImage& Image() = 0;
    virtual ConfigRecordBase& Record() = 0;
    // The record's value of the field at offset; the image's when the record has no counterpart.
    virtual std::uint32_t Value(int offset) = 0;
    virtual void SetValue(int offset, std::uint32_t value) = 0;
    // The 32-bit float fields (vehicle geometry, headway), the same way.
    virtual float FloatValue(int offset) = 0;
    virtual void SetFloatValue(int offset, float value) = 0;
    // The text fields (plate, Wi-Fi name and password): zero-filled, at most the field's width.
    virtual void SetTextValue(int offset, int width, const QByteArray& text) = 0;
};

// The view of the records a ConfigCardStore holds for its dialog family.
std::unique_ptr<ConfigRecordView> MakeRecordView(ConfigCardStore& store);

// What a page may ask of its dialog (the synchronous private messages).
class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;
    virtual void SendToDialog(int message, std::uint32_t wParam) = 0;
};

// Everything Create hands a page; each family takes what it needs.
struct PageContext {
    SettingsDialogHost* host = nullptr;
    ConfigRecordView* records = nullptr; // null for information pages
    PageFamily family = PageFamily::Older;
    int model = -1;
    int obdMode = 0;
    int uiLanguage = 0;
    QString configPath; // a copy of the dialog's path after the card search
    // Where the log pages look for the card's log (empty: the system's removable drives) and
    // what makes their map popup (empty: rows are not shown on a map).
    ConfigCardStore::DriveSource drives;
    PositionPopupFactory positionPopups;
};

enum class BindingEncoding {
    Index, // radio group: value = clicked id - first id
    ValueTable, // radio group: value = values[clicked id - first id]; fill by linear search
    OnOff, // check box: checked = 1, unchecked = 0
    ExactlyOne, // check box as OnOff, but shown checked only for exactly 1
    Inverted, // check box: checked = 0, unchecked = 1
    BitField, // check box: the bits of mask set when checked
    OnOffPair, // two radios "On" (first id, stores 1) and "Off" (last id, stores 0); any
               // non-zero value checks "On"
    ListPosition, // drop-down list: its entries once, then position() selects; a choice store()s
    Number, // spin box: position() sets its value; every change store()s
    Text, // edit: shows text(); Save reads it through saveInput
};

// A drop-down list's position (-1 selects nothing) or a spin box's value.
using ShownPosition = std::function<int(ConfigRecordView& records, int offset)>;
// Stores what a list position or number the user chose stands for.
using StorePosition = std::function<void(ConfigRecordView& records, int offset, int position)>;
// What an edit shows of the field.
using ShownText = std::function<QString(ConfigRecordView& records, int offset)>;
// Where Save takes an edit's text from (the checks of Save run on it there).
using SaveInputField = std::function<void(ConfigSaveInput& input, const QString& text)>;

struct SettingBinding {
    int firstId = 0;
    int lastId = 0;
    int offset = 0;
    BindingEncoding encoding = BindingEncoding::Index;
    std::vector<std::uint32_t> values; // ValueTable
    int fallback = -1; // ValueTable: the radio of a value the table lacks (-1: none)
    std::uint32_t mask = 0; // BitField
    std::uint32_t fillModels = AllModels; // models whose controls are filled from the record

    // The controls that are no buttons (ListPosition, Number, Text).
    std::function<QStringList()> items; // the list's entries
    ShownPosition position;
    StorePosition store;
    // Number: after each fill the field takes what the spin box shows (a control that cannot
    // show the stored value holds its nearest one, and so does the field).
    bool storeShown = false;
    ShownText text;
    int maxLength = 0; // Text: what can be typed; a longer stored text is still shown whole
    SaveInputField saveInput;

    bool Contains(int id) const { return id >= firstId && id <= lastId; }
};

// A row of one encoding over the id range; the other members keep their defaults.
inline SettingBinding MakeBinding(int firstId, int lastId, int offset, BindingEncoding encoding)
{
    SettingBinding binding;
    binding.firstId = firstId;
    binding.lastId = lastId;
    binding.offset = offset;
    binding.encoding = encoding;
    return binding;
}
inline SettingBinding Radio(int firstId, int lastId, int offset, std::uint32_t fillModels = AllModels)
{
    SettingBinding binding = MakeBinding(firstId, lastId, offset, BindingEncoding::Index);
    binding.fillModels = fillModels;
    return binding;
}
inline SettingBinding Choice(int firstId, int lastId, int offset, std::vector<std::uint32_t> values,
    int fallbackId = 0)
{
    SettingBinding binding = MakeBinding(firstId, lastId, offset, BindingEncoding::ValueTable);
    binding.values = std::move(values);
    binding.fallback = fallbackId ? fallbackId - firstId : -1;
    return binding;
}
inline SettingBinding Check(int id, int offset) { return MakeBinding(id, id, offset, BindingEncoding::OnOff); }
inline SettingBinding StrictCheck(int id, int offset) { return MakeBinding(id, id, offset, BindingEncoding::ExactlyOne); }
inline SettingBinding InvertedCheck(int id, int offset) { return MakeBinding(id, id, offset, BindingEncoding::Inverted); }
inline SettingBinding OnOffRadios(int onId, int offId, int offset)
{
    return MakeBinding(onId, offId, offset, BindingEncoding::OnOffPair);
}
inline SettingBinding BitCheck(int id, int offset, std::uint32_t mask)
{
    SettingBinding binding = MakeBinding(id, id, offset, BindingEncoding::BitField);
    binding.mask = mask;
    return binding;
}

// A drop-down list whose positions stand for `values`; a value it does not hold shows the
// entry at `fallback` (-1: none). The values are compared whole.
SettingBinding ListOfValues(int id, int offset, std::function<QStringList()> items, std::vector<std::uint32_t> values,
    int fallback = -1);
// A drop-down list whose position is the stored value; a value past its entries selects none.
SettingBinding IndexList(int id, int offset, std::function<QStringList()> items);
// A drop-down list with its own way from the field to a position and back.
SettingBinding MappedList(int id, int offset, std::function<QStringList()> items, ShownPosition position,
    StorePosition store);
// A spin box whose value stands for the field through the two transforms.
SettingBinding NumberControl(int id, int offset, ShownPosition position, StorePosition store, bool storeShown = false);
// An edit of a zero-padded text field of `width` bytes in the single-byte code page; Save
// reads what it shows.
SettingBinding TextField(int id, int offset, int width, int maxLength, SaveInputField saveInput);
// An edit that shows a field in other words (a plate's digits, a scaled number); Save reads it.
SettingBinding ShownTextField(int id, int offset, int maxLength, ShownText text, SaveInputField saveInput);
// An edit that shows the image's whole number divided by `divisor` in a printf format
// ("%.2f", 100: 45 shows "0.45"); Save reads it.
SettingBinding ScaledNumberField(int id, int offset, double divisor, const char* format, SaveInputField saveInput);

// A run-time caption: control id -> UI text id.
struct PageText {
    int id = 0;
    int textId = 0;
};

// Appends one Move rule per control of a place (a group box and its controls).
struct PlacedControl {
    int id = 0;
    DlgRect rect;
};
void AppendPlace(std::vector<LayoutRule>& rules, std::uint32_t models, std::uint32_t families,
    std::initializer_list<PlacedControl> place);
// Appends one rule of `action` for the id range.
void AppendRule(std::vector<LayoutRule>& rules, std::uint32_t models, std::uint32_t families, LayoutAction action,
    int firstId, int lastId = 0);

// Controls that get the skin's default font (SKINFONT_DEFAULT); the others keep the template's.
struct FontRange {
    int firstId = 0;
    int lastId = 0;
    std::uint32_t models = AllModels;
    std::uint32_t families = AllVariants;
};

// What a family hands the page base.
struct PageDescription {
    DialogTemplate dialogTemplate;
    std::vector<PageText> texts;
    std::vector<LayoutRule> layout;
    std::vector<SettingBinding> bindings;
    std::vector<FontRange> fonts;
};

class CSettingsPage : public TemplatePage {
    Q_OBJECT
public:
    CSettingsPage(PageDescription description, PageContext context);
    ~CSettingsPage() override;

    const PageContext& Context() const { return m_context; }
    int Model() const { return m_context.model; }
    PageFamily Family() const { return m_context.family; }

    // Sets every control again from the working record (after the dialog's Initialize).
    virtual void RefreshFromRecord();
    // Adds what Save reads from this page's controls; the dialog starts from the image's values.
    virtual void CollectSaveInput(ConfigSaveInput& input) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;

    // Texts, then the layout rules of the model and family. Runs once, before the values.
    virtual void ApplyCaptionsAndLayout();
    // The values the page puts right before it shows the records (a value the recorder cannot
    // take, a field that starts unset); runs before every fill.
    virtual void CorrectStoredValues() {}
    // Fills the controls that no binding describes; called after the bound ones.
    virtual void FillExtraControls() {}
    // The side effect of a setting, after the value is in both records.
    virtual void AfterStore(const SettingBinding& binding, std::uint32_t value);

    void FillControls();
    // Sets the controls of the binding that holds id again (after the page changed its field).
    void FillControl(int id);
    void StoreFromControl(const SettingBinding& binding, int clickedId);
    void StoreValue(int offset, std::uint32_t value);
    std::uint32_t StoredValue(int offset) const;
    // A warning box owned by the page: the UI text, captioned with the page's (empty) title.
    void Warn(int textId);
    // The same box for a text the page composed (a UI text with its number filled in).
    void WarnText(const QString& text);
    SettingsDialogHost* Host() const { return m_context.host; }

private:
    void FillBinding(const SettingBinding& binding);
    void FillWidget(const SettingBinding& binding);
    void ConnectNumberControls();
    void StorePositionOf(const SettingBinding& binding, int position);

    std::vector<PageText> m_texts;
    std::vector<LayoutRule> m_layout;
    std::vector<SettingBinding> m_bindings;
    std::vector<FontRange> m_fonts;
    PageContext m_context;
};

// Page factories by class name, filled by the family files at start-up.
using PageFactory = std::function<std::unique_ptr<TemplatePage>(const PageContext&)>;
bool RegisterPageFactory(const char* className, PageFactory factory);
// Puts factory in place of the class's factory (an empty one removes it) and returns the one it
// replaced; tests stand in pages this way.
PageFactory ReplacePageFactory(const QString& className, PageFactory factory);
// The factory of that class, or an empty function when no family file provides it yet.
PageFactory FindPageFactory(const QString& className);

#define REGISTER_SETTINGS_PAGE(className, pageClass, pageFamily)                                                     \
    namespace {                                                                                                   \
    [[maybe_unused]] const bool registered_##className = RegisterPageFactory(#className, [](const PageContext& c) { \
        PageContext context = c;                                                                                  \
        context.family = pageFamily;                                                                                  \
        return std::unique_ptr<TemplatePage>(new pageClass(context));                                             \
    });                                                                                                           \
    }
