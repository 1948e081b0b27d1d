/*
 * Builds and runs the modal dialog of template 178, in which the user picks the recorder model,
 * the OBD mode and the UI language, kept under the ini keys "model", "obd" and "language".
 * OnInitDialog applies the store's font and texts, reads the three settings, puts defaults in
 * place of negative values and checks the matching radios. Clicks reach OnCommand, whose handlers
 * update m_model, m_obdMode and m_language. A model click also sends WM_USER_MODEL_CHANGED, whose
 * handler in event() turns OBD off for models without it. OK writes all three values; Cancel
 * writes nothing.
 */
#include "SelectModelDlg.h"

#include "ModelSettings.h"
#include "ResourceManager.h"
#include "Settings.h"

#include "platform/WindowMessages.h"
#include "platform/ui/WinUser.h"

#include <QAbstractButton>

#include <cstdio>

namespace {

// Layout in dialog units: the model group on the left with the older family in its first
// column and the newer family in its second, OBD and language groups on the right, the two
// buttons at the bottom right.
constexpr int kRowHeight = 18;
constexpr int kRadioHeight = 10;
constexpr int kModelTop = 24;
constexpr int kLeftColumn = 20;
constexpr int kRightColumn = 128;
constexpr int kRightGroupX = 252;
constexpr int kRightRadioX = 266;

// Every radio is 96 units wide and kRadioHeight tall, with no extra data.
DialogControl Radio(int id, int x, int y, const char* caption, std::uint32_t style = DlgStyle::None)
{
    return {id, ControlKind::RadioButton, {x, y, 96, kRadioHeight}, style, QString::fromUtf8(caption), {}};
}

} // namespace

// Models are laid out in RecorderModels order, the older family down the left column and the newer
// down the right, and each column counts its own rows; a radio's top is kModelTop plus row times
// kRowHeight, so the third older model sits at 24 + 2 * 18 = 60.
DialogTemplate CSelectModelDlg::Template178()
{
    DialogTemplate t;
    t.id = 178;
    t.caption = QStringLiteral("Select Model");
    t.cx = 375;
    t.cy = 226;
    t.controls.push_back({IDC_GROUP_MODEL, ControlKind::GroupBox, {7, 7, 236, 191}, DlgStyle::None,
                          QStringLiteral("Select Model Name"), {}});
    int left = 0;
    int right = 0;
    for (const RecorderModelInfo& info : RecorderModels()) {
        const bool older = info.family == RecorderFamily::Avi;
        const int row = older ? left++ : right++;
        // Only the first older-family radio carries the group style; models that are not
        // selectable still get a radio, only hidden and disabled.
        std::uint32_t style = row == 0 && older ? DlgStyle::Group : DlgStyle::None;
        if (!info.selectable)
            style |= DlgStyle::Hidden | DlgStyle::Disabled;
        t.controls.push_back(Radio(info.radioId, older ? kLeftColumn : kRightColumn, kModelTop + row * kRowHeight,
                                   info.caption, style));
    }
    t.controls.push_back({IDC_GROUP_OBD, ControlKind::GroupBox, {kRightGroupX, 7, 116, 56}, DlgStyle::None,
                          QStringLiteral("OBD"), {}});
    t.controls.push_back(Radio(IDC_RADIO_OBD_NORMAL, kRightRadioX, kModelTop, "Normal", DlgStyle::Group));
    t.controls.push_back(Radio(IDC_RADIO_OBD_ON, kRightRadioX, kModelTop + kRowHeight, "OBD"));
    t.controls.push_back({IDC_GROUP_LANGUAGE, ControlKind::GroupBox, {kRightGroupX, 71, 116, 72}, DlgStyle::None,
                          QStringLiteral("Language"), {}});
    t.controls.push_back(Radio(IDC_RADIO_KOREAN, kRightRadioX, 88, "Korean", DlgStyle::Group));
    t.controls.push_back(Radio(IDC_RADIO_ENGLISH, kRightRadioX, 88 + kRowHeight, "English"));
    t.controls.push_back(Radio(IDC_RADIO_CHINESE, kRightRadioX, 88 + 2 * kRowHeight, "Chinese"));
    // The template's own captions are the Korean words for OK and Cancel; OnInitDialog
    // always replaces them.
    t.controls.push_back({IDOK, ControlKind::DefPushButton, {258, 205, 53, 14}, DlgStyle::Group,
                          QString::fromUtf8("\xED\x99\x95\xEC\x9D\xB8"), {}});
    t.controls.push_back({IDCANCEL, ControlKind::PushButton, {315, 205, 53, 14}, DlgStyle::None,
                          QString::fromUtf8("\xEC\xB7\xA8\xEC\x86\x8C"), {}});
    return t;
}

CSelectModelDlg::CSelectModelDlg()
    : TemplateDialog(Template178())
{
}

CSelectModelDlg::~CSelectModelDlg() = default;

RecorderModel CSelectModelDlg::ReadModel()
{
    QString text;
    // Whatever the key holds goes to the parser; OnInitDialog treats a negative result as no
    // setting.
    ReadIniString(QStringLiteral("model"), &text);
    return ParseModelText(text);
}

ObdMode CSelectModelDlg::ReadObdMode()
{
    QString text;
    ReadIniString(QStringLiteral("obd"), &text);
    return ParseObdModeText(text);
}

UiLanguage CSelectModelDlg::ReadLanguage()
{
    QString text;
    ReadIniString(QStringLiteral("language"), &text);
    return ParseLanguageText(text);
}

// All three pointers are written without a null check.
void CSelectModelDlg::ReadSettings(int* model, int* obdMode, int* language)
{
    *model = ReadModel();
    *obdMode = ReadObdMode();
    *language = ReadLanguage();
}

bool CSelectModelDlg::WriteModel()
{
    // Only a return of exactly 1 from WriteIniString counts as saved.
    return WriteIniString(QStringLiteral("model"), ModelIniText(m_model)) == 1;
}

bool CSelectModelDlg::WriteObdMode()
{
    return WriteIniString(QStringLiteral("obd"), ObdModeIniText(m_obdMode)) == 1;
}

bool CSelectModelDlg::WriteLanguage()
{
    return WriteIniString(QStringLiteral("language"), LanguageIniText(m_language)) == 1;
}

int CSelectModelDlg::DoModal()
{
    int result = TemplateDialog::DoModal(nullptr);
    // Any result other than IDOK or -1 comes back as 0, so closing the dialog any other way reads
    // like Cancel.
    return result == IDOK ? IDOK : (result == -1 ? -1 : 0);
}

bool CSelectModelDlg::OnInitDialog()
{
    CenterWindow();

    // Before the main window has filled the resource manager the radios keep the dialog font.
    if (QFont* font = GetFont(SKINFONT_DEFAULT)) {
        // Ids in this range with no control are skipped.
        for (int id = IDC_RADIO_MODEL_FIRST; id <= IDC_RADIO_MODEL_K300; ++id) {
            if (QWidget* radio = GetDlgItem(id))
                radio->setFont(*font);
        }
    }

    // An empty text 12000 is taken to mean the store holds no texts yet, so English captions are
    // used; otherwise 12000 and 12001 name the buttons and 15512, 15513 and 15517 the languages.
    if (GetText(12000).isEmpty()) {
        SetDlgItemText(IDOK, QStringLiteral("Ok"));
        SetDlgItemText(IDCANCEL, QStringLiteral("Cancel"));
        SetDlgItemText(IDC_RADIO_KOREAN, QStringLiteral("Korean"));
        SetDlgItemText(IDC_RADIO_ENGLISH, QStringLiteral("English"));
        SetDlgItemText(IDC_RADIO_CHINESE, QStringLiteral("Chinese"));
    } else {
        SetDlgItemText(IDOK, GetText(12000));
        SetDlgItemText(IDCANCEL, GetText(12001));
        SetDlgItemText(IDC_RADIO_KOREAN, GetText(15512));
        SetDlgItemText(IDC_RADIO_ENGLISH, GetText(15513));
        SetDlgItemText(IDC_RADIO_CHINESE, GetText(15517));
    }

    ReadSettings(&m_model, &m_obdMode, &m_language);
    if (m_model < 0)
        m_model = ModelK210;
    // Model 19's radio lies outside the checked range: no model radio is checked for it.
    CheckRadioButton(IDC_RADIO_MODEL_FIRST, IDC_RADIO_MODEL_LAST, ModelRadioId(m_model));
    if (m_obdMode < 0)
        m_obdMode = ObdModeNormal;
    // The mode is the offset from IDC_RADIO_OBD_NORMAL, the same mapping OnObdRadio reads back;
    // the language radios work the same way from IDC_RADIO_KOREAN.
    CheckRadioButton(IDC_RADIO_OBD_NORMAL, IDC_RADIO_OBD_ON, IDC_RADIO_OBD_NORMAL + m_obdMode);
    if (m_language < 0)
        m_language = LanguageKorean;
    CheckRadioButton(IDC_RADIO_KOREAN, IDC_RADIO_CHINESE, IDC_RADIO_KOREAN + m_language);
    // The stored OBD choice is kept (and shown) until another model is clicked.
    if (IsObdUnavailable(m_model))
        EnableDlgItem(IDC_RADIO_OBD_ON, false);
    return true;
}

bool CSelectModelDlg::OnCommand(int id, int notifyCode)
{
    // OK and Cancel act whatever the notification code; the radios act only on BN_CLICKED, and any
    // other command returns false so it goes unhandled here.
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    if (notifyCode != BN_CLICKED)
        return false;
    if (id >= IDC_RADIO_MODEL_FIRST && id <= IDC_RADIO_MODEL_LAST)
        OnModelRadio(id);
    else if (id >= IDC_RADIO_OBD_NORMAL && id <= IDC_RADIO_OBD_ON)
        OnObdRadio(id);
    else if (id >= IDC_RADIO_KOREAN && id <= IDC_RADIO_CHINESE)
        OnLanguageRadio(id);
    else
        return false;
    return true;
}

bool CSelectModelDlg::event(QEvent* event)
{
    // The message arrives as an event whose type is its message number; its lParam is the model
    // that was clicked.
    if (event->type() == static_cast<QEvent::Type>(WM_USER_MODEL_CHANGED)) {
        OnModelChanged(static_cast<int>(static_cast<WindowMessageEvent*>(event)->lParam()));
        return true;
    }
    return TemplateDialog::event(event);
}

void CSelectModelDlg::OnOK()
{
    const bool model = WriteModel();
    const bool obd = WriteObdMode();
    const bool language = WriteLanguage();
    // All three writes are tried even when one fails; a failure is only printed, and the dialog
    // still ends with IDOK.
    if (!(model && obd && language))
        std::fprintf(stderr, "tavo: the model choice could not be saved to %s\n",
                     qPrintable(GetSettingsFilePath(kIniFileName)));
    EndDialog(IDOK);
}

void CSelectModelDlg::OnCancel()
{
    // Nothing is written, so choices clicked in this session are not saved.
    EndDialog(0);
}

void CSelectModelDlg::OnModelRadio(int id)
{
    CheckRadioButton(IDC_RADIO_MODEL_FIRST, IDC_RADIO_MODEL_LAST, id);
    m_model = ModelFromRadioId(id);
    // The OBD group is brought in line by OnModelChanged, reached through event() with the new
    // model in lParam.
    SendMessage(this, WM_USER_MODEL_CHANGED, 0, m_model);
}

void CSelectModelDlg::OnModelChanged(int model)
{
    // For a model without OBD the choice is forced back to Normal; picking a model with OBD
    // re-enables the OBD radio but does not restore an earlier OBD choice.
    if (IsObdUnavailable(model)) {
        m_obdMode = ObdModeNormal;
        EnableDlgItem(IDC_RADIO_OBD_ON, false);
        CheckRadioButton(IDC_RADIO_OBD_NORMAL, IDC_RADIO_OBD_ON, IDC_RADIO_OBD_NORMAL);
    } else {
        EnableDlgItem(IDC_RADIO_OBD_ON, true);
    }
}

void CSelectModelDlg::OnObdRadio(int id)
{
    CheckRadioButton(IDC_RADIO_OBD_NORMAL, IDC_RADIO_OBD_ON, id);
    m_obdMode = id - IDC_RADIO_OBD_NORMAL;
}

void CSelectModelDlg::OnLanguageRadio(int id)
{
    CheckRadioButton(IDC_RADIO_KOREAN, IDC_RADIO_CHINESE, id);
    m_language = id - IDC_RADIO_KOREAN;
}
