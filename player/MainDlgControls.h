#pragma once
// The controls of the main window: template 129 and the controls made in code (skin buttons,
// the text button, the position and volume bars, the G-sensor graph and the labels), their
// looks, tooltips and normal places, and looking a control up by its id. Both families share
// the tables; a family adds its own rows through its MainDlgFamilyLayout.

#include "MediaPlayer.h"

#include "app/ResourceManager.h"
#include "platform/RecorderTypes.h"
#include "platform/ui/DialogItems.h"

#include <QRect>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CGSensorGraph;
class CSkinButton;
class CSkinLabel;
class CSkinTextButton;
class CxTrackBarCtrl;
struct GSensorSample;

// Controls of template 129 and those made in code.
enum MainDlgControlId : int {
    IDC_MINIMIZE = 1001,
    IDC_CLOSE = 1002,
    IDC_INFORMATION = 1003,
    IDC_RECORD = 1004,
    IDC_OPEN = 1005,
    IDC_SNAPSHOT = 1006,
    IDC_CONFIGURATION = 1007,
    IDC_CLOCK = 1008,
    IDC_PRINT = 1009,
    IDC_RECORDING_LIST = 1011,
    IDC_SEEK_BAR = 1012,
    IDC_GSENSOR_GRAPH = 1013,
    IDC_ZOOM_IN = 1015,
    IDC_ZOOM_OUT = 1016,
    IDC_TEXT_BUTTON = 1017,
    IDC_VOLUME_BAR = 1018,
    IDC_SPEED_LABEL = 1020,
    IDC_HDOP_LABEL = 1023,
    IDC_SATELLITE_LABEL = 1024,
    IDC_FULLSCREEN = 1025,
    IDC_REWIND = 1026,
    IDC_PLAY = 1027,
    IDC_PAUSE = 1028,
    IDC_STOP = 1029,
    IDC_FASTFORWARD = 1030,
    IDC_SPEEDUP = 1031,
    IDC_SPEEDDOWN = 1032,
    IDC_ZOOM_LABEL = 1033,
    IDC_RATE_LABEL = 1034,
    IDC_MAXIMIZE = 1035,
    IDC_SWAP = 1036,
    IDC_ZOOM = 1037,
    IDC_MODEL = 1038,
    IDC_MAP_BROWSER = 32783,
};

// A control and its place in the normal layout (client pixels).
struct ControlPlace {
    int id;
    QRect rect;
};

// Where the two families differ in the window's controls.
struct MainDlgFamilyLayout {
    SkinFamily family;
    std::vector<int> skinButtons;          // template buttons drawn by the skin, besides the common ones
    std::vector<int> hiddenButtons;        // template buttons of the other family, hidden for good
    std::vector<ControlPlace> places;      // normal places of the family's own top-row buttons (the band is CScreenLayout's)
    std::vector<std::pair<int, int>> buttonImages; // (button, skin image id)
    std::vector<std::pair<int, int>> tooltips;     // (button, UI text id)
    bool hasZoomLabel;                     // label 1033
    int displayInterval;                   // telemetry display timer 258, in ms
};

class MainDlgControls {
public:
    static constexpr int kTemplateId = 129;
    static constexpr int kCaptionButtons[] = {IDC_MINIMIZE, IDC_MAXIMIZE, IDC_CLOSE};
    // The readout labels beside the map.
    static constexpr int kReadoutLabels[] = {IDC_SPEED_LABEL, IDC_HDOP_LABEL, IDC_SATELLITE_LABEL};
    static constexpr QRect kRecordingListRect {680, 85, 322, 298};
    static constexpr QRect kLargeViewRect {15, 56, 646, 363};
    static constexpr QRect kSmallViewRect {678, 384, 326, 246};

    // The controls of window, whose template items are items.
    MainDlgControls(QWidget* window, DialogItems& items, const MainDlgFamilyLayout& layout);
    ~MainDlgControls();

    // Every control is placed again in pixels, so the template's rectangles do not matter.
    static DialogTemplate Template129(RecorderModel model);

    // After the template's controls are built: the skin buttons of both families and the
    // family's, and the text button; the family's other buttons are hidden.
    void CreateSkinButtons();
    // The bars, the graph (drawing samples) and the labels, at their normal places.
    void CreateCodeControls(const std::vector<GSensorSample>* samples);
    void PlaceNormalLayout();
    void SetTooltips();

    CSkinButton* Button(int id) const;
    CSkinLabel* Label(int id) const;
    // Any control of the window by its id: bars, graph, labels and template items.
    QWidget* Control(int id) const;
    CxTrackBarCtrl* SeekBar() const { return m_seekBar; }
    CxTrackBarCtrl* VolumeBar() const { return m_volumeBar; }
    CGSensorGraph* GSensorGraph() const { return m_gsensorGraph; }
    // Writes a label's text (labels this family lacks are left alone).
    void SetLabelText(int id, const QString& text) const;

    // Every control's place in the normal layout, this family's included.
    std::vector<ControlPlace> NormalPlaces() const;
    // Controls of the band (transport, zoom, swap, full screen, the bars) this window has.
    std::vector<int> BandControlIds() const;

    // One of Play and Pause is shown: Play while halted.
    void ShowPlayButton(bool play);
    // The button of a paused or playing front recording; any other state leaves them alone.
    void ShowPlayPauseFor(MediaState state);
    // The position bar's position (0 before a recording opened).
    std::int64_t SeekBarPosition() const;
    std::int64_t VolumeBarPosition() const;

private:
    QWidget* m_window;
    DialogItems& m_items;
    const MainDlgFamilyLayout& m_layout;
    std::map<int, std::unique_ptr<CSkinButton>> m_buttons;
    std::unique_ptr<CSkinTextButton> m_textButton;
    std::map<int, CSkinLabel*> m_labels;
    CxTrackBarCtrl* m_seekBar = nullptr;
    CxTrackBarCtrl* m_volumeBar = nullptr;
    CGSensorGraph* m_gsensorGraph = nullptr;
};
