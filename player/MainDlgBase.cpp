#include "MainDlgBase.h"

#include "AviMainDlg.h"
#include "Mp4MainDlg.h"
#include "RecordingCopier.h"
#include "RecordingList.h"
#include "VideoViewBase.h"

#include "app/SelectModelDlg.h"
#include "app/SkinImage.h"
#include "app/XTrackBarCtrl.h"
#include "card/CardFileCall.h"
#include "card/ConfigCardStore.h"
#include "dialogs/DeviceTimeDlg.h"
#include "platform/RecorderModels.h"
#include "platform/WindowMessages.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <map>


namespace {
constexpr int kModelWarningTextId = 375;
constexpr int kMaxMessageLength = 255;

// A wheel turn over the right panel never zooms (right and bottom edges excluded).
constexpr QRect kWheelFreeRect {680, 85, 322, 236};

SpeedUnit DefaultCardSpeedUnit(const MainWindowStart& start)
{
    ConfigCardStore store(start.model, start.language, QByteArray());
    return CMainDlgBase::CardSpeedUnitOf(store);
}
} // namespace

CMainDlgBase::CMainDlgBase(const MainWindowStart& start, MainDlgOptions options, const MainDlgFamilyLayout& layout,
                           const EngineTiming& timing, std::unique_ptr<TelemetrySource> telemetrySource)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), DialogItems(MainDlgControls::Template129(start.model)),
      m_start(start), m_options(std::move(options)), m_layout(layout), m_controls(this, *this, layout), m_playback(timing),
      m_telemetrySource(std::move(telemetrySource)),
      m_telemetry(*m_telemetrySource, m_controls, layout.displayInterval,
                  [this] { return LeadPlayer() && LeadPlayer()->State() == MediaState::Playing; }),
      m_mapPanel(*this, m_controls),
      m_pictures(*this, *this, m_controls, m_mapPanel, m_playback, layout.family)
{
    if (!m_options.lookUpCardSpeedUnit)
        m_options.lookUpCardSpeedUnit = &DefaultCardSpeedUnit;
    if (!m_options.mapPage)
        m_options.mapPage = &CMapPage::UserOptions;
    m_capture.SetDialogs(m_options.snapshotTarget, m_options.printerSetup);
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

bool CMainDlgBase::Create()
{
    if (m_created)
        return false;
    m_created = true;
    setWindowTitle(QStringLiteral("TAVO"));
    setFixedSize(kWidth, kHeight);
    setWindowIcon(LoadIconResource(128));
    LoadSkinResourcesForFamily(m_layout.family, m_start.language, m_options.skinLoad);
    BuildControls(this);
    m_controls.CreateSkinButtons();
    CreateViewsAndPlayers();
    m_telemetry.SetCardSpeedUnit(m_options.lookUpCardSpeedUnit(m_start));
    m_controls.CreateCodeControls(&m_telemetrySource->GSensorSamples());
    m_playback.SetVolume(static_cast<int>(m_controls.VolumeBarPosition())); // the rear's sound is decided per recording
    m_telemetry.ShowIdleSpeed();
    m_controls.PlaceNormalLayout();
    m_controls.SetTooltips();
    m_controls.ShowPlayButton(false);
    ConnectRecordingList();
    ConnectPlayersAndBars();
    qApp->installEventFilter(this);
    m_mapPanel.SetUp(m_start.language, m_options.mapPage());
    m_versionText = MakeVersionText(QStringLiteral(TAVO_VERSION));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return true;
}

void CMainDlgBase::CreateViewsAndPlayers()
{
    m_frontView = CreateView(this);
    m_rearView = CreateView(this);
    m_pictures.SetViews(m_frontView, m_rearView);
    m_frontView->show();
    m_rearView->show();
    // Which files exist the last folder scan knows: opening a pair asks the card nothing.
    m_playback.SetRecordingLookup([this](const QString& path) { return RecordingList()->Rows().IsListed(path); });
    const MediaPlayerFactory& create = m_options.createPlayer;
    std::unique_ptr<CMediaPlayer> front = create ? create(m_frontView, true) : CreateFamilyPlayer(m_frontView, true);
    std::unique_ptr<CMediaPlayer> rear = create ? create(m_rearView, false) : CreateFamilyPlayer(m_rearView, false);
    m_playback.SetPlayers(std::move(front), std::move(rear));
    m_pair.SetViews(m_frontView, m_rearView);
    // A view shows its idle picture by its player's state: repaint when that changes.
    for (auto [player, view] : {std::pair(FrontPlayer(), m_frontView), std::pair(RearPlayer(), m_rearView)}) {
        connect(player, &CMediaPlayer::Opened, view, qOverload<>(&QWidget::update));
        connect(player, &CMediaPlayer::Ended, view, qOverload<>(&QWidget::update));
    }
    // The views pass on the moves of a mouse that hovers over them (in their own coordinates).
    for (CVideoViewBase* view : {m_frontView, m_rearView})
        connect(view, &CVideoViewBase::hovered, this, [this](QPoint point) { m_pictures.FocusFrontViewAt(point); });
    m_frontView->Attach(GetImage(SKINIMG_FRONT), 1, FrontPlayer());
    m_rearView->Attach(GetImage(SKINIMG_REAR), 2, RearPlayer());
}

CRecordingList* CMainDlgBase::RecordingList() const
{
    return Item<CRecordingList>(IDC_RECORDING_LIST);
}

int CMainDlgBase::ModelImageId(int model)
{
    // The skin holds the models' pictures in the order of their rows.
    const RecorderModelInfo* info = FindRecorderModel(model);
    if (!info)
        return SKINIMG_CONTROLPANEL;
    return SKINIMG_MODEL_FIRST + static_cast<int>(info - RecorderModels().data());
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

SpeedUnit CMainDlgBase::CardSpeedUnitOf(ConfigCardStore& store)
{
    if (!store.FindConfigCard(true) || !store.ImageReadFromCard())
        return SpeedUnit::Unknown;
    return SpeedUnitOf(store.CurrentImage());
}

// --- Recording ---------------------------------------------------------------------------

void CMainDlgBase::ConnectRecordingList()
{
    CRecordingList* list = RecordingList();
    connect(list, &CRecordingList::openRequested, this, [this, list](int row, const QString& path, bool isFront) {
        OpenRecording(path, isFront);
        // A pair whose rear plays in the place of its broken front is still the two rows.
        list->SetPlayingPair(row, GetPairState() == PAIR_BOTH || !m_playback.BrokenFront().isEmpty());
    });
    connect(list, &CRecordingList::copyRequested, this, &CMainDlgBase::OnCopyRecordings);
}

void CMainDlgBase::ConnectPlayersAndBars()
{
    connect(&m_telemetry, &TelemetryPresenter::positionFix, this, &CMainDlgBase::UpdateMapPosition);
    connect(&m_playback, &PairPlayback::volumeSet, this, [this](int level) { VolumeBar()->SetPos(level, -1); });
    connect(&m_playback, &PairPlayback::ended, this, [this] {
        if (!m_closing) // a closed window opens nothing more
            OnPlaybackEnded();
    });
    connect(SeekBar(), &CxTrackBarCtrl::notify, this, [this](int, int code) {
        if (code == XTBN_RELEASED)
            OnSeekReleased();
    });
    connect(VolumeBar(), &CxTrackBarCtrl::notify, this, [this](int, int code) {
        if (code == XTBN_RELEASED)
            OnVolumeReleased();
    });
}

// --- Recording list ----------------------------------------------------------------------

void CMainDlgBase::OnOpen()
{
    if (m_openBrowser.IsBrowsing())
        return;
    const QString folder = m_openBrowser.Browse(this);
    if (!folder.isEmpty())
        LoadRecordingFolder(folder);
}

bool CMainDlgBase::LoadRecordingFolder(const QString& folder)
{
    const CardAnswer loaded = RecordingList()->LoadRecordingFolder(folder);
    // Else an Open on a card that stopped would look like a click that did nothing.
    if (loaded == CardAnswer::NotAnswering)
        ShowMessageBox(this, GetText(kCardNotAnsweringText), MB_OK | MB_ICONWARNING, windowTitle());
    return loaded == CardAnswer::Answered;
}

void CMainDlgBase::OnCopyRecordings(const QStringList& paths)
{
    // One copy at a time: while one runs, its progress comes to the front instead.
    if (m_copier && m_copier->IsCopying()) {
        if (QProgressDialog* progress = m_copier->Progress()) {
            progress->raise();
            progress->activateWindow();
        }
        return;
    }
    m_copier = std::make_unique<CRecordingCopier>(this, RecordingList()->RootEntry().GetPath());
    m_copier->SetNoAnswerTimeout(m_options.cardAnswerMs);
    m_copier->CopyToChosenFolder(paths, m_copyBrowser);
}

// --- Opening a pair ----------------------------------------------------------------------

bool CMainDlgBase::OpenRecording(const QString& path, bool isFront)
{
    return m_pair.Open(path, isFront);
}

// --- Transport ---------------------------------------------------------------------------

void CMainDlgBase::OnPlay()
{
    if (m_playback.SetPlaying(true))
        m_controls.ShowPlayButton(false);
}

void CMainDlgBase::OnPause()
{
    if (m_playback.SetPlaying(false))
        m_controls.ShowPlayButton(true);
}

void CMainDlgBase::OnRewind()
{
    m_playback.Rewind(m_controls.SeekBarPosition());
}

void CMainDlgBase::OnFastForward()
{
    m_playback.FastForward(m_controls.SeekBarPosition());
}

void CMainDlgBase::OnSpeedUp()
{
    m_playback.SetDoubleRate(true);
}

void CMainDlgBase::OnSpeedDown()
{
    m_playback.SetDoubleRate(false);
}

void CMainDlgBase::OnSeekReleased()
{
    const std::int64_t duration = m_playback.Duration();
    if (duration <= 0)
        return;
    const std::int64_t position = m_controls.SeekBarPosition();
    m_playback.SeekPlayers(position);
    m_telemetry.PlaceGraphCursorForSeek(position, duration);
}

void CMainDlgBase::OnVolumeReleased()
{
    m_playback.SetVolume(static_cast<int>(m_controls.VolumeBarPosition())); // the rear player stays muted
}

void CMainDlgBase::StepPosition(int direction)
{
    m_playback.Step(direction);
}

void CMainDlgBase::OpenNextRecording()
{
    RecordingList()->OpenNext();
}

void CMainDlgBase::OpenPreviousRecording()
{
    RecordingList()->OpenPrevious();
}

void CMainDlgBase::TogglePlay()
{
    const MediaState state = m_playback.StateAsAsked();
    if (state == MediaState::Paused)
        OnPlay();
    else if (state == MediaState::Playing)
        OnPause();
    // The newer engine changes state a moment later; its buttons follow the command.
    if (m_playback.StateFollowsCommands() && !IsFullScreen())
        m_controls.ShowPlayPauseFor(m_playback.StateAsAsked());
}

void CMainDlgBase::StepBack()
{
    StepPosition(-1);
}

void CMainDlgBase::StepForward()
{
    StepPosition(+1);
}

bool CMainDlgBase::HandleKey(int key)
{
    static const std::map<int, Handler> keys = {
        {Qt::Key_Space, &CMainDlgBase::TogglePlay},
        {Qt::Key_Return, &CMainDlgBase::OnMaximize},
        {Qt::Key_Enter, &CMainDlgBase::OnMaximize},
        {Qt::Key_PageUp, &CMainDlgBase::OpenPreviousRecording},
        {Qt::Key_PageDown, &CMainDlgBase::OpenNextRecording},
        {Qt::Key_Left, &CMainDlgBase::StepBack},
        {Qt::Key_Right, &CMainDlgBase::StepForward},
    };
    const auto found = keys.find(key);
    if (found != keys.end())
        (this->*found->second)();
    return true; // every other key-down is swallowed too
}

bool CMainDlgBase::eventFilter(QObject* watched, QEvent* event)
{
    // Every key-down meant for this window or one of its controls is taken here, so none
    // moves the list or presses a focused button. A dialog or menu opened over the window is
    // a window of its own and gets its keys as usual.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !FrontPlayer())
        return QWidget::eventFilter(watched, event);
    if (static_cast<QWidget*>(watched)->window() != this || QApplication::activeModalWidget())
        return QWidget::eventFilter(watched, event);
    return HandleKey(static_cast<QKeyEvent*>(event)->key());
}

// --- Following the play position and the end of a recording -----------------------------

void CMainDlgBase::ReleasePlayers()
{
    // The map page goes first: the players may wait for the card until the exit deadline ends
    // the program.
    m_telemetry.Stop();
    m_mapPanel.Release();
    if (m_frontView)
        m_frontView->Attach(nullptr, 1, nullptr);
    if (m_rearView)
        m_rearView->Attach(nullptr, 2, nullptr);
    m_playback.Release();
}

// --- Timers ------------------------------------------------------------------------------

void CMainDlgBase::SetTimer(int id, int milliseconds)
{
    if (id == IDT_POSITION_UPDATE)
        m_playback.StartPositionTimer(milliseconds);
    else if (id == IDT_TELEMETRY_DISPLAY)
        m_telemetry.StartTimer(milliseconds);
}

void CMainDlgBase::KillTimer(int id)
{
    if (id == IDT_POSITION_UPDATE)
        m_playback.StopPositionTimer();
    else if (id == IDT_TELEMETRY_DISPLAY)
        m_telemetry.Stop();
}

bool CMainDlgBase::IsTimerActive(int id) const
{
    return id == IDT_POSITION_UPDATE ? m_playback.IsPositionTimerActive()
                                     : id == IDT_TELEMETRY_DISPLAY && m_telemetry.IsRunning();
}

void CMainDlgBase::OnPlaybackEnded()
{
    OpenNextRecording();
}


// --- Map panel ---------------------------------------------------------------------------

void CMainDlgBase::OnInformation()
{
    m_mapPanel.ShowMap();
}

void CMainDlgBase::OnRecord()
{
    m_mapPanel.ShowList();
}

// --- Commands ----------------------------------------------------------------------------

bool CMainDlgBase::OnCommand(int id, int notifyCode)
{
    static const std::map<int, Handler> commands = {
        {IDC_CLOSE, &CMainDlgBase::OnClose},
        {IDC_MINIMIZE, &CMainDlgBase::OnMinimize},
        {IDC_INFORMATION, &CMainDlgBase::OnInformation},
        {IDC_RECORD, &CMainDlgBase::OnRecord},
        {IDC_CLOCK, &CMainDlgBase::OnClock},
        {IDC_CONFIGURATION, &CMainDlgBase::OnConfiguration},
        {IDC_MODEL, &CMainDlgBase::OnModel},
        {IDC_TEXT_BUTTON, nullptr}, // its command does nothing
        {IDC_ZOOM_IN, &CMainDlgBase::OnZoomIn},
        {IDC_ZOOM_OUT, &CMainDlgBase::OnZoomOut},
        {IDC_ZOOM, &CMainDlgBase::OnZoomToggle},
        {IDC_SWAP, &CMainDlgBase::OnSwap},
        {IDC_FULLSCREEN, &CMainDlgBase::OnFullScreen},
        {IDC_MAXIMIZE, &CMainDlgBase::OnMaximize},
        {IDC_SNAPSHOT, &CMainDlgBase::OnSnapshot},
        {IDC_PRINT, &CMainDlgBase::OnPrint},
        {IDC_OPEN, &CMainDlgBase::OnOpen},
        {IDC_PLAY, &CMainDlgBase::OnPlay},
        {IDC_PAUSE, &CMainDlgBase::OnPause},
        {IDC_REWIND, &CMainDlgBase::OnRewind},
        {IDC_FASTFORWARD, &CMainDlgBase::OnFastForward},
        {IDC_SPEEDUP, &CMainDlgBase::OnSpeedUp},
        {IDC_SPEEDDOWN, &CMainDlgBase::OnSpeedDown},
    };
    const auto found = commands.find(id);
    if (notifyCode != BN_CLICKED || found == commands.end())
        return false;
    if (found->second)
        (this->*found->second)();
    return true;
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
    const DeviceSettingsOutcome outcome = RunDeviceSettings(this, request);
    AfterDeviceSettings(outcome);
    if (!outcome.stillHeld.save)
        return;
    // The editor closed while the card held its save: once that lands, the window follows it
    // as it would have had the save landed with the editor open.
    DeviceSettingsOutcome landed = outcome;
    landed.saved = true;
    landed.speedUnit = outcome.stillHeld.speedUnit;
    landed.stillHeld = {};
    outcome.stillHeld.save->WhenEnded([window = QPointer<CMainDlgBase>(this), landed](const ConfigWriteResult& written) {
        if (window && written.ok)
            window->AfterDeviceSettings(landed);
    });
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
    // Gone from the screen at once, its map page with it; the players are let go with the
    // window once the event loop has ended, where waiting for a silent card cannot hold the
    // window.
    m_telemetry.Stop();
    m_playback.StopPositionTimer();
    // A copy under way ends with the program: the file being written is dropped, those
    // copied whole stay.
    if (m_copier)
        m_copier->Abandon();
    hide();
    m_mapPanel.Release();
    QCoreApplication::exit(1);
}

// --- Window events -----------------------------------------------------------------------

bool CMainDlgBase::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case WM_USER_PAN_VIDEO: {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        m_pictures.Pan(static_cast<int>(static_cast<LPARAM>(message->wParam())), static_cast<int>(message->lParam()));
        return true;
    }
    case WM_USER_TOGGLE_FULLSCREEN: {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        m_pictures.ToggleFullScreenFromView(static_cast<int>(message->lParam()));
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void CMainDlgBase::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    CSkinImage* modelPicture = GetImage(ModelImageId(m_start.model));
    if (m_pictures.NoDrag() == 0) {
        if (CSkinImage* background = GetImage(SKINIMG_BACKGROUND))
            background->Draw(&dc, 0, 0, 0);
        if (modelPicture)
            modelPicture->Draw(&dc, 285, 0, 0);
        if (CSkinImage* panel = GetImage(SKINIMG_PANEL))
            panel->Draw(&dc, 678, 323, 0);
    } else if (m_pictures.NoDrag() == 1) {
        const int w = m_pictures.ScreenSize().width();
        const int h = m_pictures.ScreenSize().height();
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
    if (event->button() != Qt::LeftButton || m_pictures.NoDrag() == 1)
        return;
    m_surfaceDrag.Press(event->globalPosition().toPoint(), pos());
}

void CMainDlgBase::mouseMoveEvent(QMouseEvent* event)
{
    const auto askSystem = [this] { return windowHandle() && windowHandle()->startSystemMove(); };
    if (const auto origin = m_surfaceDrag.Move(event->globalPosition().toPoint(), event->buttons() & Qt::LeftButton, askSystem))
        move(*origin);
}

void CMainDlgBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_surfaceDrag.Release();
}

void CMainDlgBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the surface itself gets here: a double-click there switches the layout with both
    // views left in their places.
    if (event->button() == Qt::LeftButton)
        ToggleFullScreen(0);
}

void CMainDlgBase::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!kWheelFreeRect.contains(event->position().toPoint()))
        m_pictures.WheelZoom(event->angleDelta().y() > 0);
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
