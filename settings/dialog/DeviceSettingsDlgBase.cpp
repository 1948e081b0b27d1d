#include "settings/dialog/DeviceSettingsDlgBase.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "app/Settings.h"
#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "card/ConfigSaveChecks.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/dialog/ModelRequired.h"
#include "settings/pages/InformationPage.h"
#include "settings/pages/SpeedUnitFollower.h"

#include <QFileInfo>
#include <QTabBar>

namespace {

constexpr int kTabControl = 3001;
constexpr int kInitializeButton = 3002;
constexpr int kFormatButton = 3003;
constexpr int kRearSecurityLedCheck = 3271;
const QRect kPageArea(4, 24, 626, 494);

DialogTemplate DeviceSettingsTemplate(int id)
{
    using K = ControlKind;
    // Sizes do not matter here: OnInitDialog places everything in pixels.
    return { id, QStringLiteral("Device Settings"), 427, 369, {
        { IDOK, K::DefPushButton, { 300, 355, 57, 14 }, DlgStyle::None, QStringLiteral("Save"), {} },
        { IDCANCEL, K::PushButton, { 360, 355, 57, 14 }, DlgStyle::None, QStringLiteral("Cancel"), {} },
        { kTabControl, K::TabControl, { 1, 1, 421, 319 }, DlgStyle::NoTabStop, {}, {} },
        { kInitializeButton, K::PushButton, { 240, 355, 57, 14 }, DlgStyle::None, QStringLiteral("Initialize"), {} },
        { kFormatButton, K::PushButton, { 150, 355, 67, 14 }, DlgStyle::Hidden | DlgStyle::Disabled,
            QStringLiteral("SD Card Format"), {} },
    } };
}

// The missing-log warning appears once per run, per dialog class and log kind.
bool g_logWarned[2][2] = {};

} // namespace

CDeviceSettingsDlgBase::CDeviceSettingsDlgBase(int templateId, ConfigDialogKind kind,
    const DeviceSettingsRequest& request, const QByteArray& defaultWifiPassword)
    : TemplateDialog(DeviceSettingsTemplate(templateId))
    , m_request(request)
    , m_store(static_cast<RecorderModel>(request.model), static_cast<UiLanguage>(request.uiLanguage),
          defaultWifiPassword, kind)
    , m_records(MakeRecordView(m_store))
    , m_pageSet(PageSetFor(kind, request.model, request.obdMode))
{
}

CDeviceSettingsDlgBase::~CDeviceSettingsDlgBase() = default;

void CDeviceSettingsDlgBase::SetDriveSource(ConfigCardStore::DriveSource source)
{
    m_driveSource = source;
    m_store.SetDriveSource(std::move(source));
}

void CDeviceSettingsDlgBase::ResetLogWarningsForTests()
{
    for (auto& perClass : g_logWarned)
        perClass[0] = perClass[1] = false;
}

TemplatePage* CDeviceSettingsDlgBase::Page(PageRole role) const
{
    for (const PageEntry& entry : m_pages)
        if (entry.slot.role == role)
            return entry.page.get();
    return nullptr;
}

SpeedUnit CDeviceSettingsDlgBase::EditedSpeedUnit() const
{
    return ::EditedSpeedUnit(SpeedUnitOf(m_store.CurrentImage()));
}

bool CDeviceSettingsDlgBase::OnInitDialog()
{
    m_caption = GetText(270);
    setFixedSize(640, 600);
    CenterWindow();

    // Without a model no card is read, so none can be unreadable either.
    if (SettingsHaveModel(m_request.model)) {
        m_cardImageRead = m_store.Open();
        if (!m_cardImageRead)
            TellUnreadableCard();
    }

    m_tabs = Item<QTabBar>(kTabControl);
    MoveDlgItemPixels(kTabControl, QRect(2, 2, 632, 518));
    MoveDlgItemPixels(IDOK, QRect(450, 539, 86, 21));
    MoveDlgItemPixels(IDCANCEL, QRect(540, 539, 86, 21));
    CreatePages();
    if (m_tabs) {
        m_tabs->setCurrentIndex(0);
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { ShowCurrentPage(index); });
    }
    ShowCurrentPage(0);
    UpdateTitle();

    if (QFont* font = GetFont(SKINFONT_DEFAULT))
        for (int id : { kTabControl, IDOK, IDCANCEL, kInitializeButton, kFormatButton })
            if (QWidget* control = GetDlgItem(id))
                control->setFont(*font);
    SetDlgItemText(IDOK, GetText(12000));
    SetDlgItemText(IDCANCEL, GetText(12001));
    SetDlgItemText(kInitializeButton, GetText(12002));
    SetDlgItemText(kFormatButton, GetText(12003));
    LayoutButtons();
    return false;
}

void CDeviceSettingsDlgBase::TellUnreadableCard()
{
    // A config.bin that is there but cannot be used, or a card that does not answer: the pages
    // show the defaults and the path is forgotten, so Save never overwrites it unasked. Say so
    // instead of opening silently, as if the defaults were the card's settings.
    const ConfigReadError error = m_store.LastReadError();
    if (error == ConfigReadError::None || error == ConfigReadError::NoPath)
        return;
    const QString text = error == ConfigReadError::NotAnswering ? GetText(kCardNotAnsweringText)
                                                                : ConfigCardStore::ReadErrorText(error);
    ShowMessageBox(this, text, MB_OK | MB_ICONWARNING, m_caption + m_request.versionText);
}

void CDeviceSettingsDlgBase::CreatePages()
{
    PageContext context;
    context.host = this;
    context.records = m_records.get();
    context.model = m_request.model;
    context.obdMode = m_request.obdMode;
    context.uiLanguage = m_request.uiLanguage;
    context.configPath = m_store.ConfigPath();
    context.drives = m_driveSource;
    context.positionPopups = m_positionPopups;
    for (const PageSlot& slot : m_pageSet.pages) {
        // A page family that is not part of this build has no factory and no tab.
        const PageFactory factory = FindPageFactory(slot.className);
        if (!factory)
            continue;
        std::unique_ptr<TemplatePage> page = factory(context);
        if (!page || !page->Create(this))
            continue;
        page->hide();
        page->setGeometry(kPageArea);
        if (m_tabs)
            m_tabs->addTab(GetText(slot.tabTextId));
        m_pages.push_back({ slot, std::move(page) });
    }
}

void CDeviceSettingsDlgBase::LayoutButtons()
{
    const QWidget* save = GetDlgItem(IDOK);
    const int w = save ? save->width() : 86;
    const int h = save ? save->height() : 21;
    const int y = 575 - (h + 22);
    MoveDlgItemPixels(IDCANCEL, QRect(630 - (w + 10), y, w, h));
    MoveDlgItemPixels(IDOK, QRect(630 - 2 * (w + 10), y, w, h));
    MoveDlgItemPixels(kInitializeButton, QRect(630 - 3 * (w + 10), y, w, h));
    MoveDlgItemPixels(kFormatButton, QRect(630 - (4 * w + 56), y, w + 14, h));
}

void CDeviceSettingsDlgBase::UpdateTitle()
{
    QString title = m_caption + m_request.versionText;
    if (!m_store.ConfigPath().isEmpty())
        title += QStringLiteral(" : ") + m_store.ConfigPath();
    setWindowTitle(title);
}

InformationPage* CDeviceSettingsDlgBase::Information() const
{
    return dynamic_cast<InformationPage*>(Page(PageRole::Information));
}

void CDeviceSettingsDlgBase::ShowCurrentPage(int index)
{
    if (m_shownTab >= 0 && m_shownTab < static_cast<int>(m_pages.size()))
        m_pages[static_cast<std::size_t>(m_shownTab)].page->hide();
    m_shownTab = index;
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    const PageEntry& entry = m_pages[static_cast<std::size_t>(index)];
    entry.page->show();
    entry.page->raise();
    if (entry.slot.role != PageRole::Information)
        return;
    InformationPage* information = Information();
    if (!information)
        return;
    const int dialogClass = m_store.Kind() == ConfigDialogKind::Template137 ? 1 : 0;
    bool& warned = g_logWarned[dialogClass][m_request.obdMode == 1 ? 1 : 0];
    if (!warned) {
        warned = true;
        // A card that did not answer the search is told as such, not as a card without a log.
        if (information->LogAnswer() == CardAnswer::NotAnswering)
            ShowMessageBox(this, GetText(kCardNotAnsweringText), MB_OK | MB_ICONWARNING, windowTitle());
        else if (information->LogPath().isEmpty() && WarnsOfMissingLog())
            ShowMessageBox(this, GetText(371), MB_OK | MB_ICONWARNING, windowTitle());
    }
    information->FillList();
}

bool CDeviceSettingsDlgBase::OnCommand(int id, int notifyCode)
{
    switch (id) {
    case IDOK:
        Save(true);
        return true;
    case IDCANCEL:
        EndWith(IDCANCEL);
        return true;
    case kInitializeButton:
        if (notifyCode == BN_CLICKED)
            OnInitialize();
        return true;
    case kFormatButton:
        return true; // hidden and inert: the dialog offers no card formatting
    default:
        return TemplateDialog::OnCommand(id, notifyCode);
    }
}

void CDeviceSettingsDlgBase::EndWith(int result)
{
    // The log records and the Position popup stay while the dialog shows them.
    if (InformationPage* information = Information())
        information->ReleaseLog();
    for (PageEntry& entry : m_pages)
        entry.page->hide();
    EndDialog(result);
}

ConfigSaveInput CDeviceSettingsDlgBase::SaveInputFromPages() const
{
    // Start from what the image holds, so that a value no page shows is saved unchanged.
    const ConfigImage& image = m_store.CurrentImage();
    using namespace ConfigField;
    ConfigSaveInput input;
    for (int axis = 0; axis < 3; ++axis) {
        input.drivingThresholds[static_cast<std::size_t>(axis)] =
            QString::asprintf("%.2f", image.U32(DrivingImpactX + 4 * axis) / 100.0);
        input.parkingThresholds[static_cast<std::size_t>(axis)] =
            QString::asprintf("%.2f", image.U32(ParkingImpactX + 4 * axis) / 100.0);
    }
    input.plate = QString::fromLatin1(image.PlateText());
    input.wifiSsid = QString::fromLatin1(image.WifiSsid());
    input.wifiPassword = QString::fromLatin1(image.WifiPassword());
    input.frontMotionMask = image.U32(FrontMotionArea);
    input.rearMotionMask = image.U32(RearMotionArea);
    for (const PageEntry& entry : m_pages)
        if (const auto* page = dynamic_cast<const CSettingsPage*>(entry.page.get()))
            page->CollectSaveInput(input);
    return input;
}

bool CDeviceSettingsDlgBase::ShowCheckFailure(const ConfigSaveCheck& check)
{
    const QString text = check.fromUiTextTable ? GetText(check.stringId) : LoadOwnString(check.stringId);
    QString shown = text;
    if (check.stringId == ConfigStringImpactRange) {
        shown = QString::asprintf(text.toUtf8().constData(), kImpactThresholdMin, kImpactThresholdMax);
        for (const PageEntry& entry : m_pages)
            if (entry.page->GetDlgItem(check.editId))
                entry.page->SetDlgItemText(check.editId, check.editText);
    } else if (check.stringId == ConfigStringShareMinimum) {
        shown = QString::asprintf(text.toUtf8().constData(), static_cast<int>(check.shareMinimum));
    }
    ShowMessageBox(this, shown, MB_OK | MB_ICONWARNING, windowTitle());
    return false;
}

bool CDeviceSettingsDlgBase::Save(bool endAfter)
{
    if (!SettingsHaveModel(m_request.model)) {
        TellChooseModelFirst(this);
        return false;
    }
    const ConfigSaveCheck check = m_store.CheckAndCompleteImage(SaveInputFromPages());
    if (!check.ok)
        return ShowCheckFailure(check);
    // The motion areas reach the working record too, as the lamps showed them.
    for (int offset : { ConfigField::FrontMotionArea, ConfigField::RearMotionArea })
        m_records->SetValue(offset, m_store.CurrentImage().U32(offset));
    ConfigSaveTarget target = m_store.ResolveSaveTarget();
    if (target.askUser) {
        CFileDialog dialog(this, {DialogStartFolder()}, QStringLiteral("Binary Files (*.bin)"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->selectFile(QStringLiteral("config.bin"));
        target.path = dialog.Run();
        if (!target.path.isEmpty() && QFileInfo(target.path).suffix().isEmpty())
            target.path += QStringLiteral(".bin");
    }
    if (!m_store.IsNewerFamily())
        WriteExternalValue(static_cast<int>(m_store.CurrentImage().U32(ConfigField::AviExternalValue)));
    if (target.path.isEmpty())
        return false;
    const int save = ++m_savesBegun;
    const SpeedUnit speedUnit = EditedSpeedUnit();
    const CardFileCall::Replaced result = m_store.WriteImage(target.path);
    switch (result.outcome) {
    case CardFileCall::SaveOutcome::Saved:
        Landed(save, speedUnit);
        if (endAfter)
            EndWith(IDOK);
        return true;
    case CardFileCall::SaveOutcome::StillHeld:
        // Not saved until the card answers: the dialog stays, and counts as saved only once the
        // held save lands; closed before then, it hands the save to the main window (Outcome()).
        m_stillHeld = {result.held, speedUnit};
        TellCardHoldsSave(this, target.path, result.held, [this, save, speedUnit, held = result.held](bool landed) {
            if (m_stillHeld.save == held)
                m_stillHeld = {};
            if (landed)
                Landed(save, speedUnit);
        });
        return false;
    case CardFileCall::SaveOutcome::KeptBack:
        // Nothing was written: the dialog stays with the user's edits, to be saved again once the
        // card has finished.
        TellSaveKeptBack(this);
        return false;
    case CardFileCall::SaveOutcome::NotAnswering:
    case CardFileCall::SaveOutcome::Failed:
        break;
    }
    // Every failure is told; the file on the card is as it was and the dialog stays open.
    const ConfigWriteResult& failure = result.written;
    const QString text = result.outcome == CardFileCall::SaveOutcome::NotAnswering ? GetText(kCardNotAnsweringText)
        : failure.writeProtected ? LoadOwnString(ConfigStringWriteProtected)
        : failure.cardGone       ? CardGoneMessage(GetText(kCardGoneText), m_store.ConfigVolume())
                                 : failure.errorText;
    ShowMessageBox(this, text, MB_OK | MB_ICONERROR, QStringLiteral("Error"));
    return false;
}

DeviceSettingsOutcome CDeviceSettingsDlgBase::Outcome() const
{
    DeviceSettingsOutcome outcome;
    outcome.saved = m_saved;
    outcome.cardImageRead = m_cardImageRead;
    outcome.speedUnit = m_landed.speedUnit;
    outcome.stillHeld = m_stillHeld;
    return outcome;
}

void CDeviceSettingsDlgBase::Landed(int save, SpeedUnit speedUnit)
{
    m_saved = true;
    if (save > m_landed.save)
        m_landed = {save, speedUnit};
}

void CDeviceSettingsDlgBase::OnInitialize()
{
    m_store.Initialize();
    // Video, Basic, Additional, Motion or Parking, ADAS, Audio, then GPS or OBD.
    static const PageRole kOrder[] = { PageRole::Video, PageRole::Basic, PageRole::Additional,
        PageRole::MotionOrParking, PageRole::Adas, PageRole::Audio, PageRole::GpsOrObd };
    for (PageRole role : kOrder)
        if (auto* page = dynamic_cast<CSettingsPage*>(Page(role)))
            page->RefreshFromRecord();
    // The title names the card that the search found now.
    UpdateTitle();
}

void CDeviceSettingsDlgBase::SendToDialog(int message, std::uint32_t wParam)
{
    switch (message) {
    case WM_USER_SAVE_CONFIG_TO_DRIVE:
        // The drive is chosen with Store().SetConfigDrive(root); the message saves there
        // without closing the dialog.
        Save(false);
        break;
    case WM_USER_SPEED_UNIT_CHANGED:
        OnSpeedUnitChanged(wParam);
        break;
    case WM_USER_CHANNELS_CHANGED:
        OnChannelsChanged(wParam);
        break;
    default:
        break; // WM_USER_AC_FREQUENCY_CHANGED changes nothing
    }
}

void CDeviceSettingsDlgBase::OnSpeedUnitChanged(std::uint32_t unit)
{
    // The GPS page has stored the unit; the ADAS page shows and converts its speeds.
    if (auto* adas = dynamic_cast<SpeedUnitFollower*>(Page(PageRole::Adas)))
        adas->FollowSpeedUnit(SpeedUnitOfWord(unit));
}

void CDeviceSettingsDlgBase::OnChannelsChanged(std::uint32_t channels)
{
    if (channels > 1)
        return;
    // Without the rear camera its LED is off and cannot be switched on; with it the LED is on.
    m_records->SetValue(ConfigField::RearSecurityLed, 0);
    TemplatePage* basic = Page(PageRole::Basic);
    if (!basic)
        return;
    basic->EnableDlgItem(kRearSecurityLedCheck, channels == 0);
    if (channels == 0)
        basic->CheckDlgButton(kRearSecurityLedCheck, true);
}
