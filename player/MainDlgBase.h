#pragma once
// The main window of both recorder families: a frameless 1020 x 645 skinned surface built
// from template 129, with the top-row commands (Clock, Configuration, Model, Minimize,
// Close), the command and key tables and the window's events (painting, dragging, the
// wheel, private messages). What it shows is done by its parts: the controls
// (MainDlgControls), the playback core (PairPlayback) and what it shows of the pair, its
// opening included (PairPresenter), the pictures' layout (PictureLayout),
// the live readout (TelemetryPresenter over the family's TelemetrySource), the right panel
// (MapPanel) and snapshot and print (FrameCapture). CAviMainDlg and CMp4MainDlg are the
// family's tables and parts (engines, views, telemetry reader, engine timing, which buttons
// exist, a few positions and skin ids).
//
// Close (1002) is the only way out: it stops the timers, cancels a copy under way, hides the
// window at once and ends the event loop with exit code 1; the players (and the copy's thread)
// go with the window, after the loop, where the main routine's exit deadline keeps a card that
// stopped answering from holding the program.
// Enter, Escape and close requests from the window manager do nothing.
//
// The recording list (Open, Copy, double-click) opens a recording with its partner of the
// other camera; the transport buttons, the position and volume bars and the keys drive both
// players; the position bar, the graph's cursor and the live readout follow the front
// recording, and at its end the next recording of the list opens.

#include "DeviceSettingsCommand.h"
#include "FolderBrowser.h"
#include "FrameCapture.h"
#include "MainDlgControls.h"
#include "MapPanel.h"
#include "PairPlayback.h"
#include "PairPresenter.h"
#include "PictureLayout.h"
#include "SurfaceDrag.h"
#include "TelemetryPresenter.h"
#include "TelemetrySource.h"

#include "app/DialogStartFolder.h"
#include "app/MainRoutine.h"
#include "app/ResourceManager.h"
#include "platform/CardTimeLimits.h"
#include "platform/ui/DialogItems.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CGSensorGraph;
class ConfigCardStore;
class CRecordingCopier;
class CRecordingList;
class CSkinButton;
class CSkinLabel;
class CVideoPanel;
class CVideoViewBase;
class CxTrackBarCtrl;

// Makes the player of a view (front or rear).
using MediaPlayerFactory = std::function<std::unique_ptr<CMediaPlayer>(CVideoPanel* view, bool front)>;

// What a main window may be given besides its start values; the defaults are the program's.
struct MainDlgOptions {
    MediaPlayerFactory createPlayer;                // empty: the family's engine
    std::function<SpeedUnit(const MainWindowStart&)> lookUpCardSpeedUnit; // empty: the card on the removable drives
    SkinLoadOptions skinLoad;                       // how the skin's texts are loaded
    std::function<MapPageOptions()> mapPage;        // empty: the user's map options
    SnapshotTargetChooser snapshotTarget;           // empty: the file or folder dialog
    CFramePrinter::PrinterSetup printerSetup;       // empty: the print dialog
    int cardAnswerMs = int(CardTimeLimits::kNoAnswer.count()); // a copy's card silent this long does not answer
};

class CMainDlgBase : public QWidget, public DialogItems {
    Q_OBJECT
public:
    static constexpr int kWidth = 1020;
    static constexpr int kHeight = 645;
    static constexpr int kTemplateId = MainDlgControls::kTemplateId;

    ~CMainDlgBase() override;

    // The main routine's factory: the window of the start's family, built (not shown).
    static std::unique_ptr<QWidget> CreateForStart(const MainWindowStart& start);

    // Builds the window: controls, views, players, labels, map page. Once; false after that.
    bool Create();

    // --- What the window was started with and what it knows. ---
    const MainWindowStart& Start() const { return m_start; }
    SkinFamily Family() const { return m_layout.family; }
    // Unknown while no card was read.
    SpeedUnit CardSpeedUnit() const { return m_telemetry.CardSpeedUnit(); }
    const QString& VersionText() const { return m_versionText; }

    // --- Recording. ---
    // Opens the recording and its partner of the other camera (same name with the other
    // camera letter): the front file plays with sound in the front view, the rear one muted in
    // the rear view; a rear file without front partner plays in the front player. Halts what
    // played, resets rate, zoom, position bar and readout, reads the front file's telemetry.
    // An empty path only resets. A front file that cannot be played is treated as missing:
    // its rear partner plays alone in the front view, and the rear view tells that the front
    // file cannot be played. False when the front player could not open the file and no rear
    // took its place.
    bool OpenRecording(const QString& path, bool isFront);
    PairState GetPairState() const { return m_playback.GetPairState(); }
    CMediaPlayer* FrontPlayer() const { return m_playback.Front(); }
    CMediaPlayer* RearPlayer() const { return m_playback.Rear(); }
    // The player the transport and the readout follow: the front one, or the rear one while
    // it plays on alone after its front recording ended early.
    CMediaPlayer* LeadPlayer() const { return m_playback.Lead(); }
    CVideoViewBase* FrontView() const { return m_frontView; }
    CVideoViewBase* RearView() const { return m_rearView; }
    // Over the front view (the large one after an open): that the recording cannot be played,
    // that the card does not answer, or, while the rear recording plays on alone, that the
    // front one ended early.
    const ViewNotice& CannotPlayNotice() const { return m_pair.CannotPlayNotice(); }
    // Over the rear view: while the rear recording plays in the place of its broken front one,
    // that the front one cannot be played; beside a playing front one, that the rear one
    // cannot be played.
    const ViewNotice& RearViewNotice() const { return m_pair.RearViewNotice(); }
    CTelemetryReaderBase& Reader() { return m_telemetrySource->Reader(); }
    // The front recording's telemetry is still being read (graph, readout and map follow
    // each sketch of it, and the whole when it is in).
    bool IsReadingTelemetry() const { return m_telemetry.IsReading(); }
    // A sketch of the front recording's telemetry, or the whole, is shown.
    bool IsTelemetryShown() const { return m_telemetry.IsShown(); }

    // --- Pictures: zoom, pan, swap, single view and full screen. ---
    // 0: the front recording is in the large place, 1: the rear one.
    const PictureLayout& Pictures() const { return m_pictures; }
    int Swapped() const { return m_pictures.Swapped(); }
    const CVideoZoom& FrontZoom() const { return m_pictures.FrontZoom(); }
    const CVideoZoom& RearZoom() const { return m_pictures.RearZoom(); }
    bool IsFullScreen() const { return m_pictures.IsFullScreen(); }
    bool IsMagnifyOn() const { return m_pictures.IsMagnifyOn(); }
    QRect SingleViewRect() const { return m_pictures.SingleViewRect(); }
    // view 0 keeps both views where they are, 1 enlarges the front view, 2 the rear view;
    // a second call goes back to the normal layout.
    void ToggleFullScreen(int view) { m_pictures.ToggleFullScreen(view); }
    void OnZoomIn() { m_pictures.Zoom(true); }
    void OnZoomOut() { m_pictures.Zoom(false); }
    void OnZoomToggle() { m_pictures.ToggleMagnify(); }
    void OnSwap() { m_pictures.Swap(); }
    void OnFullScreen() { m_pictures.ToggleFullScreenOfLargePicture(); }
    void OnMaximize() { m_pictures.ToggleFullScreenOfLargePicture(); }
    // Saves the picture in the large place: a BMP file (older family) or an image the media
    // library writes into a folder (newer family). A snapshot that cannot be written is
    // reported.
    void OnSnapshot() { m_capture.Snapshot(); }
    // Prints the picture in the large place on one page (older family).
    void OnPrint() { m_capture.Print(); }

    // --- Controls. ---
    const MainDlgControls& Controls() const { return m_controls; }
    CSkinButton* Button(int id) const { return m_controls.Button(id); }
    CSkinLabel* Label(int id) const { return m_controls.Label(id); }
    CxTrackBarCtrl* SeekBar() const { return m_controls.SeekBar(); }
    CxTrackBarCtrl* VolumeBar() const { return m_controls.VolumeBar(); }
    CGSensorGraph* GSensorGraph() const { return m_controls.GSensorGraph(); }
    CRecordingList* RecordingList() const;
    static QRect RecordingListRect() { return MainDlgControls::kRecordingListRect; }
    static QRect LargeViewRect() { return MainDlgControls::kLargeViewRect; }
    static QRect SmallViewRect() { return MainDlgControls::kSmallViewRect; }
    // Every control's place in the normal layout, this family's included.
    std::vector<ControlPlace> NormalPlaces() const { return m_controls.NormalPlaces(); }

    // --- Timers 257 (position) and 258 (telemetry display). ---
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool IsTimerActive(int id) const;
    int DisplayInterval() const { return m_layout.displayInterval; }

    // --- Map panel. ---
    // Moves the marker (NMEA ddmm.mmmm, negative for south and west) while the map is shown.
    void UpdateMapPosition(double longitude, double latitude) { m_mapPanel.UpdateMapPosition(longitude, latitude); }
    bool IsMapShown() const { return m_mapPanel.IsMapShown(); }
    int RightPanel() const { return m_mapPanel.RightPanel(); }
    const QString& MapPagePath() const { return m_mapPanel.MapPagePath(); }
    CMapBrowser& MapBrowser() { return m_mapPanel.Browser(); }

    // --- Recording list: Open (1005) and the list's Copy (32777). ---
    void OnOpen();
    // Lists the family's recordings found in folder and below; false (list unchanged) when
    // the folder cannot be opened, and when the card does not answer, which the window says.
    bool LoadRecordingFolder(const QString& folder);
    void OnCopyRecordings(const QStringList& paths);

    // --- Transport (buttons, bars, keys) and the end of a recording. ---
    void OnPlay();
    void OnPause();
    void OnRewind();
    void OnFastForward();
    void OnSpeedUp();
    void OnSpeedDown();
    // The rate as both players, the flag and the "1x"/"2x" label hold it.
    bool DoubleRate() const { return m_playback.DoubleRate(); }
    void OnSeekReleased();
    void OnVolumeReleased();
    // Left (-1) and Right (+1): 3 s back or forward.
    void StepPosition(int direction);
    // PageDown (and the end of a recording) and PageUp: the next or previous recording of the
    // list; nothing at either end.
    void OpenNextRecording();
    void OpenPreviousRecording();

    // --- Commands (the buttons' handlers). ---
    void OnInformation();
    void OnRecord();
    void OnClock();
    void OnConfiguration();
    void OnModel();
    void OnMinimize();
    void OnClose();

    // Skin image of the model picture (the skin's model pictures follow the model rows); no
    // model draws the control band (12).
    static int ModelImageId(int model);
    // "[Ver 0.8.2.0]" for a version of one to four dot-separated numbers; empty otherwise.
    static QString MakeVersionText(const QString& productVersion);
    // The Model command's warning: text 375 cut to what the message holds (255 characters).
    static QString ModelChangedText();
    // The card's speed unit as the start-up lookup takes it from the store's drives (a store of
    // the window's model, so of its family's config.bin size): only from a config.bin that was
    // really read; unknown otherwise.
    static SpeedUnit CardSpeedUnitOf(ConfigCardStore& store);

protected:
    // layout: the family's table and timing its engine's, which outlive the window;
    // telemetrySource: the family's reader.
    CMainDlgBase(const MainWindowStart& start, MainDlgOptions options, const MainDlgFamilyLayout& layout,
                 const EngineTiming& timing, std::unique_ptr<TelemetrySource> telemetrySource);

    // The family's part.
    virtual CVideoViewBase* CreateView(QWidget* parent) = 0;
    virtual std::unique_ptr<CMediaPlayer> CreateFamilyPlayer(CVideoPanel* view, bool front) = 0;
    // After the Device Settings editor closed.
    virtual void AfterDeviceSettings(const DeviceSettingsOutcome& outcome);

    bool OnCommand(int id, int notifyCode) override;
    // The end of the front recording: the next recording of the list.
    virtual void OnPlaybackEnded();

    TelemetryPresenter& Telemetry() { return m_telemetry; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The transport keys of the main window; every other key-down meant for it is swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:

    void CreateViewsAndPlayers();
    void ReleasePlayers();
    void ConnectRecordingList();
    void ConnectPlayersAndBars();
    // A command of the button and key tables.
    using Handler = void (CMainDlgBase::*)();
    // Space: plays a paused recording, pauses a playing one.
    void TogglePlay();
    void StepBack();
    void StepForward();
    bool HandleKey(int key);

    MainWindowStart m_start;
    MainDlgOptions m_options;
    const MainDlgFamilyLayout& m_layout;
    MainDlgControls m_controls;
    PairPlayback m_playback;
    std::unique_ptr<TelemetrySource> m_telemetrySource;
    TelemetryPresenter m_telemetry;
    MapPanel m_mapPanel;
    PictureLayout m_pictures;
    bool m_created = false;
    bool m_closing = false;
    QString m_versionText;

    CVideoViewBase* m_frontView = nullptr;
    CVideoViewBase* m_rearView = nullptr;
    PairPresenter m_pair {m_playback, m_controls, m_pictures, m_telemetry, m_mapPanel};
    CFolderBrowser m_openBrowser {kOpenFolderKey}; // also where the file dialogs start
    CFolderBrowser m_copyBrowser {QStringLiteral("copyfolder")};
    std::unique_ptr<CRecordingCopier> m_copier; // the last copy started
    FrameCapture m_capture {*this, m_playback, m_pictures, Family() != SkinFamilyAvi};

    CSurfaceDrag m_surfaceDrag;
};
