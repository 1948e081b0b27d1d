#include "MainDlgBase.h"

#include "AviMainDlg.h"
#include "GSensorGraph.h"
#include "MapPageFolder.h"
#include "Mp4MainDlg.h"
#include "VideoViewBase.h"

#include "app/RedrawListView.h"
#include "app/SelectModelDlg.h"
#include "app/SkinButton.h"
#include "app/SkinImage.h"
#include "app/SkinLabel.h"
#include "app/SkinTextButton.h"
#include "app/XTrackBarCtrl.h"
#include "card/ConfigCardStore.h"
#include "card/ConfigField.h"
#include "card/ui/DeviceTimeDlg.h"
#include "platform/WindowMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "playback/telemetry/TelemetryReaderBase.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>
#include <QWebEngineView>
#include <QWindow>

namespace {
constexpr int kPositionTimerInterval = 200; // what the window polls playback with when opening
constexpr COLORREF kBandLabelBackground = 0x3A3C44;
constexpr unsigned kCentredText = 37; // DT_CENTER | DT_VCENTER | DT_SINGLELINE
constexpr int kModelWarningTextId = 375;
constexpr int kMaxMessageLength = 255;

// Template buttons in the order they are made (their captions are the template's).
const std::pair<int, const char*> kTemplateButtons[] = {
    {IDC_MINIMIZE, "Minimize"}, {IDC_CLOSE, "Close"}, {IDC_INFORMATION, "Information"},
    {IDC_RECORD, "Record"}, {IDC_OPEN, "Open"}, {IDC_SNAPSHOT, "Snaptshot"},
    {IDC_CONFIGURATION, "Configuration"}, {IDC_CLOCK, "Clock"}, {IDC_PRINT, "Print"},
    {IDC_ZOOM_IN, "ZoomIn"}, {IDC_ZOOM_OUT, "ZoomOut"}, {IDC_FULLSCREEN, "FullScreen"},
    {IDC_REWIND, "Rewind"}, {IDC_PLAY, "Play"}, {IDC_PAUSE, "Pause"}, {IDC_STOP, "Stop"},
    {IDC_FASTFORWARD, "FastForward"}, {IDC_SPEEDUP, "Speed+"}, {IDC_SPEEDDOWN, "Speed-"},
    {IDC_MAXIMIZE, "Maximize"}, {IDC_SWAP, "Swap"}, {IDC_ZOOM, "Zoom"}, {IDC_MODEL, "Model"},
};

// Skin buttons of both families with their skin images.
const std::pair<int, int> kCommonButtonImages[] = {
    {IDC_CLOSE, SKINIMG_CLOSE}, {IDC_MINIMIZE, SKINIMG_MINIMIZE}, {IDC_MAXIMIZE, SKINIMG_MAXIMIZE},
    {IDC_RECORD, SKINIMG_RECORD}, {IDC_INFORMATION, SKINIMG_INFORMATION}, {IDC_CLOCK, SKINIMG_CLOCK},
    {IDC_OPEN, SKINIMG_OPEN}, {IDC_SNAPSHOT, SKINIMG_SNAPSHOT}, {IDC_CONFIGURATION, SKINIMG_CONFIGURATION},
    {IDC_FULLSCREEN, SKINIMG_FULLSCREEN}, {IDC_REWIND, SKINIMG_REWIND}, {IDC_PLAY, SKINIMG_PLAY},
    {IDC_PAUSE, SKINIMG_PAUSE}, {IDC_SWAP, SKINIMG_SWAP}, {IDC_FASTFORWARD, SKINIMG_FASTFORWARD},
    {IDC_SPEEDUP, SKINIMG_SPEEDUP}, {IDC_SPEEDDOWN, SKINIMG_SPEEDDOWN},
};

const std::pair<int, int> kCommonTooltips[] = {
    {IDC_OPEN, 267}, {IDC_SNAPSHOT, 268}, {IDC_CONFIGURATION, 270}, {IDC_CLOCK, 271},
    {IDC_FULLSCREEN, 289}, {IDC_REWIND, 290}, {IDC_PAUSE, 291}, {IDC_PLAY, 288},
    {IDC_FASTFORWARD, 293}, {IDC_SPEEDUP, 294}, {IDC_SPEEDDOWN, 295},
};

// Normal places of the controls both families have.
const ControlPlace kCommonPlaces[] = {
    {IDC_MINIMIZE, {906, 5, 31, 33}}, {IDC_MAXIMIZE, {936, 5, 32, 33}}, {IDC_CLOSE, {969, 5, 35, 33}},
    {IDC_OPEN, {7, 5, 56, 47}}, {IDC_INFORMATION, {841, 54, 167, 29}}, {IDC_RECORD, {674, 54, 167, 29}},
    {IDC_RECORDING_LIST, {680, 85, 322, 298}}, {IDC_TEXT_BUTTON, {0, 0, 1, 1}},
    {IDC_SEEK_BAR, {42, 570, 595, 13}}, {IDC_GSENSOR_GRAPH, {15, 425, 646, 130}},
    {IDC_VOLUME_BAR, {594, 598, 59, 13}}, {IDC_REWIND, {61, 603, 23, 26}}, {IDC_PLAY, {84, 603, 23, 26}},
    {IDC_PAUSE, {84, 603, 23, 26}}, {IDC_FASTFORWARD, {107, 603, 23, 26}}, {IDC_SPEEDDOWN, {141, 605, 16, 20}},
    {IDC_RATE_LABEL, {157, 606, 29, 18}}, {IDC_SPEEDUP, {186, 605, 16, 20}}, {IDC_MODEL, {443, 594, 39, 33}},
    {IDC_SWAP, {481, 594, 39, 33}}, {IDC_FULLSCREEN, {519, 594, 39, 33}},
    {IDC_SPEED_LABEL, {700, 338, 100, 30}}, {IDC_HDOP_LABEL, {912, 329, 70, 22}},
    {IDC_SATELLITE_LABEL, {912, 356, 70, 22}}, {IDC_MAP_BROWSER, {680, 85, 326, 236}},
};

QRect PlaceOf(const std::vector<ControlPlace>& places, int id)
{
    for (const ControlPlace& place : places)
        if (place.id == id)
            return place.rect;
    return {};
}

int DefaultCardSpeedUnit(const MainWindowStart& start)
{
    ConfigCardStore store(start.model, start.language, QByteArray());
    return CMainDlgBase::CardSpeedUnitOf(store);
}
} // namespace

CMainDlgBase::CMainDlgBase(const MainWindowStart& start, MainDlgOptions options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), DialogItems(Template129()), m_start(start),
      m_options(std::move(options))
{
    if (!m_options.lookUpCardSpeedUnit)
        m_options.lookUpCardSpeedUnit = &DefaultCardSpeedUnit;
    if (!m_options.mapPage)
        m_options.mapPage = &CMapPage::UserOptions;
}

CMainDlgBase::~CMainDlgBase()
{
    ReleasePlayers();
}

std::unique_ptr<QWidget> CMainDlgBase::CreateForStart(const MainWindowStart& start)
{
    std::unique_ptr<CMainDlgBase> window;
    if (start.family == 1)
        window = std::make_unique<CMp4MainDlg>(start);
    else
        window = std::make_unique<CAviMainDlg>(start);
    if (!window->Create())
        return nullptr;
    return window;
}

DialogTemplate CMainDlgBase::Template129()
{
    DialogTemplate dialogTemplate;
    dialogTemplate.id = kTemplateId;
    dialogTemplate.cx = 394;
    dialogTemplate.cy = 320;
    // Every control is placed again in pixels, so the template's rectangles do not matter.
    const DlgRect anywhere {0, 0, 10, 10};
    for (const auto& [id, caption] : kTemplateButtons) {
        DialogControl button {id, ControlKind::PushButton, anywhere, DlgStyle::None, QString::fromLatin1(caption), {}};
        if (id == IDC_STOP)
            button.style = DlgStyle::Hidden | DlgStyle::Disabled;
        dialogTemplate.controls.push_back(button);
    }
    dialogTemplate.controls.push_back({IDC_RECORDING_LIST, ControlKind::ListView, anywhere, DlgStyle::Border, QString(), {}});
    dialogTemplate.controls.push_back({IDC_TEXT_BUTTON, ControlKind::PushButton, anywhere,
        DlgStyle::Hidden | DlgStyle::NoTabStop, QStringLiteral("http://www.tavo.co.kr"), {}});
    dialogTemplate.controls.push_back({IDC_MAP_BROWSER, ControlKind::Custom, anywhere, DlgStyle::None, QString(),
        [](QWidget* parent) -> QWidget* { return new QWebEngineView(parent); }});
    return dialogTemplate;
}

bool CMainDlgBase::Create()
{
    if (m_created)
        return false;
    m_created = true;
    const MainDlgFamilyLayout& layout = FamilyLayout();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_screenSize = screen->size();
    setWindowTitle(QStringLiteral("TAVO"));
    setFixedSize(kWidth, kHeight);
    setWindowIcon(LoadIconResource(128));
    LoadSkinResourcesForFamily(layout.family, m_start.language, m_options.skinLoad);
    BuildControls(this);
    for (int id : layout.hiddenButtons)
        ShowDlgItem(id, false);
    CreateSkinButtons();
    CreateViewsAndPlayers();
    m_cardSpeedUnit = m_options.lookUpCardSpeedUnit(m_start);
    CreateCodeControls();
    PlaceNormalLayout();
    SetTooltips();
    ShowDlgItem(IDC_PAUSE, true);
    ShowDlgItem(IDC_PLAY, false);
    SetUpMapPanel();
    m_versionText = MakeVersionText(QStringLiteral(TAVO_VERSION));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return true;
}

void CMainDlgBase::CreateSkinButtons()
{
    std::vector<std::pair<int, int>> images(std::begin(kCommonButtonImages), std::end(kCommonButtonImages));
    const MainDlgFamilyLayout& layout = FamilyLayout();
    images.insert(images.end(), layout.buttonImages.begin(), layout.buttonImages.end());
    for (const auto& [id, imageId] : images) {
        auto button = std::make_unique<CSkinButton>(this);
        button->m_nImageId = imageId;
        button->SubclassWindow(Item<QAbstractButton>(id));
        m_buttons[id] = std::move(button);
    }
    m_textButton = std::make_unique<CSkinTextButton>(this);
    m_textButton->SubclassWindow(Item<QAbstractButton>(IDC_TEXT_BUTTON));
}

void CMainDlgBase::CreateViewsAndPlayers()
{
    m_frontView = CreateView(this);
    m_rearView = CreateView(this);
    m_frontView->setGeometry(LargeViewRect());
    m_rearView->setGeometry(SmallViewRect());
    m_frontView->show();
    m_rearView->show();
    const MediaPlayerFactory& create = m_options.createPlayer;
    m_frontPlayer = create ? create(m_frontView, true) : CreateFamilyPlayer(m_frontView, true);
    m_rearPlayer = create ? create(m_rearView, false) : CreateFamilyPlayer(m_rearView, false);
    // Only the front recording's end moves the window on; the rear player's events are
    // drained by the player itself and go no further.
    connect(m_frontPlayer.get(), &CMediaPlayer::Ended, this, [this] { PostMessage(this, WM_APP_PLAYBACK_ENDED); });
    // A view shows its idle picture by its player's state: repaint when that changes.
    for (auto [player, view] : {std::pair(m_frontPlayer.get(), m_frontView), std::pair(m_rearPlayer.get(), m_rearView)}) {
        connect(player, &CMediaPlayer::Opened, view, qOverload<>(&QWidget::update));
        connect(player, &CMediaPlayer::Ended, view, qOverload<>(&QWidget::update));
    }
    m_frontView->Attach(GetImage(SKINIMG_FRONT), 1, m_frontPlayer.get());
    m_rearView->Attach(GetImage(SKINIMG_REAR), 2, m_rearPlayer.get());
}

void CMainDlgBase::CreateCodeControls()
{
    m_volumeBar = new CxTrackBarCtrl(this);
    m_volumeBar->Create(this, PlaceOf(NormalPlaces(), IDC_VOLUME_BAR), QString(), 0, 0, IDC_VOLUME_BAR);
    m_volumeBar->SetRange(0, 99, 0);
    m_volumeBar->SetPos(50, -1);
    std::int64_t volume = 0;
    m_volumeBar->GetPos(&volume);
    m_frontPlayer->SetVolume(static_cast<int>(volume)); // the rear's sound is decided per recording

    m_gsensorGraph = new CGSensorGraph(&Reader().m_gsensorSamples, this);
    m_gsensorGraph->setGeometry(PlaceOf(NormalPlaces(), IDC_GSENSOR_GRAPH));
    m_gsensorGraph->show();
    m_seekBar = new CxTrackBarCtrl(this);
    m_seekBar->Create(this, PlaceOf(NormalPlaces(), IDC_SEEK_BAR), QString(), 0, 0, IDC_SEEK_BAR);

    m_recordingList = std::make_unique<CRedrawListView>(this);
    m_recordingList->SubclassWindow(RecordingList());
    RecordingList()->setHeaderLabel(QString()); // the list's columns come with its rows
    if (QFont* font = GetFont(SKINFONT_DEFAULT))
        RecordingList()->setFont(*font);

    struct LabelSpec {
        int id;
        int fontKey;
        QString text;
        bool bandLook; // the band's rate and zoom labels
    };
    std::vector<LabelSpec> labels = {
        {IDC_SPEED_LABEL, SKINFONT_PT15, QString(), false},
        {IDC_HDOP_LABEL, SKINFONT_LARGE, QStringLiteral("1.0"), false},
        {IDC_SATELLITE_LABEL, SKINFONT_LARGE, QStringLiteral("0"), false},
        {IDC_RATE_LABEL, SKINFONT_DEFAULT, QStringLiteral("1x"), true},
    };
    if (FamilyLayout().hasZoomLabel)
        labels.push_back({IDC_ZOOM_LABEL, SKINFONT_DEFAULT, QStringLiteral("1.0x"), true});
    const std::vector<ControlPlace> places = NormalPlaces();
    for (const LabelSpec& spec : labels) {
        auto* label = new CSkinLabel(this);
        label->Create(this, PlaceOf(places, spec.id), spec.text, spec.id);
        label->m_nFontKey = spec.fontKey;
        if (spec.bandLook) {
            label->m_clrBackground = kBandLabelBackground;
            label->m_uTextFormat = kCentredText;
            label->show();
        }
        m_labels[spec.id] = label;
    }
    ShowIdleSpeed();
}

void CMainDlgBase::PlaceNormalLayout()
{
    for (const ControlPlace& place : NormalPlaces())
        if (GetDlgItem(place.id))
            MoveDlgItemPixels(place.id, place.rect);
}

std::vector<ControlPlace> CMainDlgBase::NormalPlaces() const
{
    std::vector<ControlPlace> places(std::begin(kCommonPlaces), std::end(kCommonPlaces));
    const MainDlgFamilyLayout& layout = FamilyLayout();
    places.insert(places.end(), layout.places.begin(), layout.places.end());
    return places;
}

void CMainDlgBase::SetTooltips()
{
    std::vector<std::pair<int, int>> tooltips(std::begin(kCommonTooltips), std::end(kCommonTooltips));
    const MainDlgFamilyLayout& layout = FamilyLayout();
    tooltips.insert(tooltips.end(), layout.tooltips.begin(), layout.tooltips.end());
    for (const auto& [id, textId] : tooltips)
        if (CSkinButton* button = Button(id))
            button->SetTooltipText(GetText(textId), true);
}

void CMainDlgBase::SetUpMapPanel()
{
    LatchRightPanel(false);
    m_mapShown = false;
    m_mapFirstPoint = 1;
    m_rightPanel = 0;
    m_mapBrowser.SetView(Item<QWebEngineView>(IDC_MAP_BROWSER));
    ShowDlgItem(IDC_MAP_BROWSER, false);
    m_mapPagePath = CMapPage::Write(CMapPageFolder::ForProcess().Path(), m_start.language, m_options.mapPage());
}

CSkinButton* CMainDlgBase::Button(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second.get();
}

CSkinLabel* CMainDlgBase::Label(int id) const
{
    const auto found = m_labels.find(id);
    return found == m_labels.end() ? nullptr : found->second;
}

QTreeWidget* CMainDlgBase::RecordingList() const
{
    return Item<QTreeWidget>(IDC_RECORDING_LIST);
}

int CMainDlgBase::ModelImageId(SkinFamily family, int model)
{
    if (model < 0)
        return SKINIMG_CONTROLPANEL;
    return SKINIMG_MODEL_FIRST + model - (family == SkinFamilyMp4 ? 5 : 0);
}

QString CMainDlgBase::MakeVersionText(const QString& productVersion)
{
    static const QRegularExpression version(QStringLiteral("^\\d{1,5}(\\.\\d{1,5}){0,3}$"));
    if (!version.match(productVersion).hasMatch())
        return {};
    return QStringLiteral("[Ver %1]").arg(productVersion);
}

QString CMainDlgBase::ModelChangedText()
{
    return GetText(kModelWarningTextId).left(kMaxMessageLength);
}

int CMainDlgBase::CardSpeedUnitOf(ConfigCardStore& store)
{
    if (!store.FindConfigCard(true) || !store.ImageReadFromCard())
        return -1;
    const std::uint32_t unit = store.CurrentImage().U32(ConfigField::SpeedUnit);
    return unit <= 1 ? static_cast<int>(unit) : -1;
}

void CMainDlgBase::ShowIdleSpeed()
{
    if (CSkinLabel* label = Label(IDC_SPEED_LABEL)) {
        label->SetWindowText(m_cardSpeedUnit == 0 ? QStringLiteral("0 Km/h") : QStringLiteral("0 Mi/h"));
        label->update();
    }
}

// --- Recording ---------------------------------------------------------------------------

bool CMainDlgBase::OpenRecordingPair(const QString& frontPath, const QString& rearPath)
{
    KillTimer(IDT_POSITION_UPDATE);
    m_frontPlayer->Close();
    m_rearPlayer->Close();
    Reader().Reset();
    m_gsensorGraph->UpdateLayout();
    const bool frontOpened = !frontPath.isEmpty() && m_frontPlayer->Open(frontPath, true);
    const bool rearOpened = !rearPath.isEmpty() && m_rearPlayer->Open(rearPath, !frontOpened);
    if (frontOpened)
        ReadTelemetry(frontPath); // a recording without telemetry leaves the samples empty
    m_gsensorGraph->UpdateLayout();
    if (!frontOpened && !rearOpened)
        return false;
    if (frontOpened)
        m_frontPlayer->Play();
    if (rearOpened)
        m_rearPlayer->Play();
    m_seekBar->SetRange(0, std::max<std::int64_t>(1, m_frontPlayer->Duration()), 0);
    SetTimer(IDT_POSITION_UPDATE, kPositionTimerInterval);
    return true;
}

void CMainDlgBase::ReleasePlayers()
{
    KillTimer(IDT_POSITION_UPDATE);
    KillTimer(IDT_TELEMETRY_DISPLAY);
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()})
        if (player) {
            player->DetachEvents();
            player->disconnect(this);
        }
    if (m_frontView)
        m_frontView->Attach(nullptr, 1, nullptr);
    if (m_rearView)
        m_rearView->Attach(nullptr, 2, nullptr);
    m_frontPlayer.reset();
    m_rearPlayer.reset();
    QCoreApplication::removePostedEvents(this, WM_APP_PLAYBACK_ENDED);
    m_mapBrowser.Release();
    if (!m_mapPagePath.isEmpty()) {
        QFile::remove(m_mapPagePath);
        m_mapPagePath.clear();
    }
}

// --- Timers ------------------------------------------------------------------------------

void CMainDlgBase::SetTimer(int id, int milliseconds)
{
    if (id == IDT_POSITION_UPDATE)
        m_positionTimer.start(milliseconds, this);
    else if (id == IDT_TELEMETRY_DISPLAY)
        m_displayTimer.start(milliseconds, this);
}

void CMainDlgBase::KillTimer(int id)
{
    if (id == IDT_POSITION_UPDATE)
        m_positionTimer.stop();
    else if (id == IDT_TELEMETRY_DISPLAY)
        m_displayTimer.stop();
}

bool CMainDlgBase::IsTimerActive(int id) const
{
    return id == IDT_POSITION_UPDATE ? m_positionTimer.isActive() : id == IDT_TELEMETRY_DISPLAY && m_displayTimer.isActive();
}

void CMainDlgBase::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_positionTimer.timerId())
        OnTimer(IDT_POSITION_UPDATE);
    else if (event->timerId() == m_displayTimer.timerId())
        OnTimer(IDT_TELEMETRY_DISPLAY);
    else
        QWidget::timerEvent(event);
}

void CMainDlgBase::OnTimer(int id)
{
    // Until the transport takes the ticks over: the graph's cursor and the position bar
    // follow the front recording.
    if (id != IDT_POSITION_UPDATE || !m_frontPlayer)
        return;
    const std::int64_t duration = m_frontPlayer->Duration();
    const std::int64_t position = m_frontPlayer->Position();
    if (duration <= 0 || position < 0)
        return;
    if (m_seekBar->GetRangeMax() != duration) // an engine may know the length only once playing
        m_seekBar->SetRange(0, duration, position);
    else
        m_seekBar->SetPos(position, -1);
    m_gsensorGraph->SetCurrentSample(static_cast<unsigned>(position * Reader().GetSampleSpan() / duration));
}

void CMainDlgBase::OnPlaybackEnded() {}

void CMainDlgBase::OnPanVideo(int, int) {}

void CMainDlgBase::OnToggleFullScreen(bool, int) {}

// --- Map panel ---------------------------------------------------------------------------

void CMainDlgBase::LatchRightPanel(bool map)
{
    if (CSkinButton* information = Button(IDC_INFORMATION))
        information->SetImageIndex(map ? 1 : 0, map ? 0 : 1);
    if (CSkinButton* record = Button(IDC_RECORD))
        record->SetImageIndex(map ? 0 : 1, map ? 1 : 0);
}

void CMainDlgBase::OnInformation()
{
    m_rightPanel = 1;
    LatchRightPanel(true);
    m_mapShown = true;
    ShowDlgItem(IDC_RECORDING_LIST, false);
    ShowDlgItem(IDC_MAP_BROWSER, true);
    m_mapBrowser.Navigate(m_mapPagePath);
    for (int id : {IDC_SPEED_LABEL, IDC_HDOP_LABEL, IDC_SATELLITE_LABEL})
        Label(id)->show();
}

void CMainDlgBase::OnRecord()
{
    m_rightPanel = 0;
    LatchRightPanel(false);
    m_mapShown = false;
    ShowDlgItem(IDC_RECORDING_LIST, true);
    MoveDlgItemPixels(IDC_RECORDING_LIST, RecordingListRect());
    ShowDlgItem(IDC_MAP_BROWSER, false);
    for (int id : {IDC_SPEED_LABEL, IDC_HDOP_LABEL, IDC_SATELLITE_LABEL})
        Label(id)->hide();
}

void CMainDlgBase::UpdateMapPosition(double longitude, double latitude)
{
    if (!m_mapShown)
        return;
    const QString call = CMapPage::SetLatLagCall(longitude, latitude, m_mapFirstPoint);
    if (call.isEmpty())
        return;
    m_mapFirstPoint = 0; // also when the page cannot take the call yet
    m_mapBrowser.CallScript(call);
}

// --- Commands ----------------------------------------------------------------------------

bool CMainDlgBase::OnCommand(int id, int notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_CLOSE: OnClose(); return true;
    case IDC_MINIMIZE: OnMinimize(); return true;
    case IDC_INFORMATION: OnInformation(); return true;
    case IDC_RECORD: OnRecord(); return true;
    case IDC_CLOCK: OnClock(); return true;
    case IDC_CONFIGURATION: OnConfiguration(); return true;
    case IDC_MODEL: OnModel(); return true;
    case IDC_TEXT_BUTTON: return true; // its command does nothing
    default: return false;
    }
}

void CMainDlgBase::OnClock()
{
    CDeviceTimeDlg dialog;
    dialog.DoModal(this);
}

void CMainDlgBase::OnConfiguration()
{
    DeviceSettingsRequest request;
    request.model = m_start.model;
    request.obdMode = m_start.obdMode;
    request.uiLanguage = m_start.language;
    request.versionText = m_versionText;
    AfterDeviceSettings(RunDeviceSettings(this, request));
}

void CMainDlgBase::AfterDeviceSettings(const DeviceSettingsOutcome&) {}

void CMainDlgBase::OnModel()
{
    CSelectModelDlg dialog;
    if (dialog.DoModal(this) != IDOK)
        return;
    if (CSelectModelDlg::ReadModel() == m_start.model && CSelectModelDlg::ReadObdMode() == m_start.obdMode
        && CSelectModelDlg::ReadLanguage() == m_start.language)
        return;
    // The running window keeps its choice; the warning says it takes effect at the next start.
    ShowMessageBox(this, ModelChangedText(), MB_OK | MB_ICONWARNING, windowTitle().left(256));
}

void CMainDlgBase::OnMinimize()
{
    showMinimized();
}

void CMainDlgBase::OnClose()
{
    if (m_closing)
        return;
    m_closing = true;
    ReleasePlayers();
    hide();
    QCoreApplication::exit(1);
}

// --- Window events -----------------------------------------------------------------------

bool CMainDlgBase::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case WM_APP_PLAYBACK_ENDED:
        OnPlaybackEnded();
        return true;
    case WM_USER_PAN_VIDEO: {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        OnPanVideo(static_cast<int>(static_cast<LPARAM>(message->wParam())), static_cast<int>(message->lParam()));
        return true;
    }
    case WM_USER_TOGGLE_FULLSCREEN: {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        OnToggleFullScreen(message->wParam() != 0, static_cast<int>(message->lParam()));
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void CMainDlgBase::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    CSkinImage* modelPicture = GetImage(ModelImageId(Family(), m_start.model));
    if (m_noDrag == 0) {
        if (CSkinImage* background = GetImage(SKINIMG_BACKGROUND))
            background->Draw(&dc, 0, 0, 0);
        if (modelPicture)
            modelPicture->Draw(&dc, 285, 0, 0);
        if (CSkinImage* panel = GetImage(SKINIMG_PANEL))
            panel->Draw(&dc, 678, 323, 0);
    } else if (m_noDrag == 1) {
        const int w = m_screenSize.width();
        const int h = m_screenSize.height();
        if (CSkinImage* strip = GetImage(SKINIMG_STRETCH_BG))
            strip->StretchDraw(&dc, 0, 0, w, h, 0);
        if (modelPicture)
            modelPicture->Draw(&dc, w / 2 - 226, 0, 0);
        if (CSkinImage* band = GetImage(SKINIMG_CONTROLPANEL))
            band->Draw(&dc, w / 2 - 328, h - 90, 0);
    }
}

void CMainDlgBase::mousePressEvent(QMouseEvent* event)
{
    // Pressing the surface (not a control) moves the window, except in the full-screen layout.
    if (event->button() != Qt::LeftButton || m_noDrag == 1)
        return;
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void CMainDlgBase::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void CMainDlgBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void CMainDlgBase::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never close the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CMainDlgBase::closeEvent(QCloseEvent* event)
{
    // Alt+F4 and the window manager's close: only the Close button ends the program.
    event->ignore();
}
