/*
 * Builds and holds the main window's controls. Template129 describes the template's buttons and
 * two custom widgets. After the template is built, CreateSkinButtons wraps template buttons in
 * skin buttons and CreateCodeControls makes the bars, the G-sensor graph and the labels;
 * PlaceNormalLayout and SetTooltips then finish the controls. Every table here holds only the rows
 * both families share, and CommonAndFamily appends the family's rows from the MainDlgFamilyLayout,
 * whose hidden buttons and zoom-label flag also decide which band controls exist. Button, Label
 * and Control find only what the create calls stored, so SetTooltips must follow
 * CreateSkinButtons.
 */
#include "MainDlgControls.h"

#include "GSensorGraph.h"
#include "RecordingList.h"
#include "ScreenLayout.h"

#include "app/SkinButton.h"
#include "app/SkinLabel.h"
#include "app/SkinTextButton.h"
#include "app/XTrackBarCtrl.h"

#include <QAbstractButton>
#include <QWebEngineView>

#include <algorithm>

namespace {
// Applied, together with kCentredText, only to the labels marked onBand in CreateCodeControls.
constexpr COLORREF kBandLabelBackground = 0x3A3C44;
constexpr unsigned kCentredText = 37; // DT_CENTER | DT_VCENTER | DT_SINGLELINE
// Starting position of the volume bar, inside the 0 to 99 range that CreateCodeControls sets.
constexpr int kInitialVolume = 50;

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

// Each pair is a button id and a UI text id that SetTooltips passes to GetText.
const std::pair<int, int> kCommonTooltips[] = {
    {IDC_OPEN, 267}, {IDC_SNAPSHOT, 268}, {IDC_CONFIGURATION, 270}, {IDC_CLOCK, 271},
    {IDC_FULLSCREEN, 289}, {IDC_REWIND, 290}, {IDC_PAUSE, 291}, {IDC_PLAY, 288},
    {IDC_FASTFORWARD, 293}, {IDC_SPEEDUP, 294}, {IDC_SPEEDDOWN, 295},
};

// Normal places of the controls both families have, besides the caption buttons and the
// control band (CScreenLayout places those in both layouts).
const ControlPlace kCommonPlaces[] = {
    {IDC_OPEN, {7, 5, 56, 47}}, {IDC_INFORMATION, {841, 54, 167, 29}}, {IDC_RECORD, {674, 54, 167, 29}},
    {IDC_RECORDING_LIST, {680, 85, 322, 298}}, {IDC_TEXT_BUTTON, {0, 0, 1, 1}},
    {IDC_GSENSOR_GRAPH, {15, 425, 646, 130}},
    {IDC_SPEED_LABEL, {700, 338, 100, 30}}, {IDC_HDOP_LABEL, {912, 329, 70, 22}},
    {IDC_SATELLITE_LABEL, {912, 356, 70, 22}}, {IDC_MAP_BROWSER, {680, 85, 326, 236}},
};

// Linear search that returns the first row with the id, so row order decides which rectangle wins;
// an id with no row gives a default, empty QRect.
QRect PlaceOf(const std::vector<ControlPlace>& places, int id)
{
    for (const ControlPlace& place : places)
        if (place.id == id)
            return place.rect;
    return {};
}

// Copies the fixed common table and appends the family's rows after it, so common rows always come
// first; for example, the 17 common image rows plus two family rows give 19 rows.
template <class Row, std::size_t N>
std::vector<Row> CommonAndFamily(const Row (&common)[N], const std::vector<Row>& family)
{
    std::vector<Row> rows(std::begin(common), std::end(common));
    rows.insert(rows.end(), family.begin(), family.end());
    return rows;
}
} // namespace

// Only references to items and layout are kept, not copies, so both must outlive this object.
MainDlgControls::MainDlgControls(QWidget* window, DialogItems& items, const MainDlgFamilyLayout& layout)
    : m_window(window), m_items(items), m_layout(layout)
{
}

MainDlgControls::~MainDlgControls() = default;

DialogTemplate MainDlgControls::Template129(RecorderModel model)
{
    DialogTemplate dialogTemplate;
    dialogTemplate.id = kTemplateId;
    dialogTemplate.cx = 394;
    dialogTemplate.cy = 320;
    // Every control gets the same placeholder rectangle, because the controls are moved in pixels
    // later.
    const DlgRect anywhere {0, 0, 10, 10};
    for (const auto& [id, caption] : kTemplateButtons) {
        DialogControl button {id, ControlKind::PushButton, anywhere, DlgStyle::None, QString::fromLatin1(caption), {}};
        if (id == IDC_STOP)
            button.style = DlgStyle::Hidden | DlgStyle::Disabled;
        dialogTemplate.controls.push_back(button);
    }
    // Made when the controls are built, after the skin's fonts are loaded.
    dialogTemplate.controls.push_back({IDC_RECORDING_LIST, ControlKind::Custom, anywhere, DlgStyle::None, QString(),
        [model](QWidget* parent) -> QWidget* { return new CRecordingList(model, parent); }});
    // Hidden and out of the tab order; CreateSkinButtons wraps this item in m_textButton.
    dialogTemplate.controls.push_back({IDC_TEXT_BUTTON, ControlKind::PushButton, anywhere,
        DlgStyle::Hidden | DlgStyle::NoTabStop, QStringLiteral("http://www.tavo.co.kr"), {}});
    dialogTemplate.controls.push_back({IDC_MAP_BROWSER, ControlKind::Custom, anywhere, DlgStyle::None, QString(),
        [](QWidget* parent) -> QWidget* { return new QWebEngineView(parent); }});
    return dialogTemplate;
}

void MainDlgControls::CreateSkinButtons()
{
    // Hiding uses ShowDlgItem only, so the other family's buttons remain template items that
    // GetDlgItem and Control still return.
    for (int id : m_layout.hiddenButtons)
        m_items.ShowDlgItem(id, false);
    // For each (button, image) row, a CSkinButton subclasses the template button. If a family row
    // repeats a common id, the later row's button replaces the earlier one in m_buttons,
    // destroying it, so the family's image wins.
    for (const auto& [id, imageId] : CommonAndFamily(kCommonButtonImages, m_layout.buttonImages)) {
        auto button = std::make_unique<CSkinButton>(m_window);
        button->m_nImageId = imageId;
        button->SubclassWindow(m_items.Item<QAbstractButton>(id));
        m_buttons[id] = std::move(button);
    }
    // Kept apart from m_buttons, so Button and SetTooltips never reach the text button.
    m_textButton = std::make_unique<CSkinTextButton>(m_window);
    m_textButton->SubclassWindow(m_items.Item<QAbstractButton>(IDC_TEXT_BUTTON));
}

void MainDlgControls::CreateCodeControls(const std::vector<GSensorSample>* samples)
{
    // The bars, the graph and the labels are not template items, so their rectangles come from
    // NormalPlaces here. Neither bar has a row in kCommonPlaces, so its place comes from the
    // family rows or the band rows.
    const std::vector<ControlPlace> places = NormalPlaces();
    m_volumeBar = new CxTrackBarCtrl(m_window);
    m_volumeBar->Create(m_window, PlaceOf(places, IDC_VOLUME_BAR), QString(), 0, 0, IDC_VOLUME_BAR);
    // The seek bar gets no range here, only the volume bar does.
    m_volumeBar->SetRange(0, 99, 0);
    m_volumeBar->SetPos(kInitialVolume, -1);

    m_gsensorGraph = new CGSensorGraph(samples, m_window);
    m_gsensorGraph->setGeometry(PlaceOf(places, IDC_GSENSOR_GRAPH));
    m_gsensorGraph->show();
    m_seekBar = new CxTrackBarCtrl(m_window);
    m_seekBar->Create(m_window, PlaceOf(places, IDC_SEEK_BAR), QString(), 0, 0, IDC_SEEK_BAR);

    struct LabelLook {
        int id;
        int fontKey;
        QString text;
        bool onBand; // the band's rate and zoom labels
    };
    std::vector<LabelLook> labels = {
        {IDC_SPEED_LABEL, SKINFONT_PT15, QString(), false},
        {IDC_HDOP_LABEL, SKINFONT_LARGE, QStringLiteral("1.0"), false},
        {IDC_SATELLITE_LABEL, SKINFONT_LARGE, QStringLiteral("0"), false},
        {IDC_RATE_LABEL, SKINFONT_DEFAULT, QStringLiteral("1x"), true},
    };
    // Added under the same flag that makes BandControlIds keep IDC_ZOOM_LABEL, so the label exists
    // exactly when the band has a place for it.
    if (m_layout.hasZoomLabel)
        labels.push_back({IDC_ZOOM_LABEL, SKINFONT_DEFAULT, QStringLiteral("1.0x"), true});
    for (const LabelLook& look : labels) {
        auto* label = new CSkinLabel(m_window);
        label->Create(m_window, PlaceOf(places, look.id), look.text, look.id);
        label->m_nFontKey = look.fontKey;
        // Only band labels get the band background, centred text and an explicit show here; the
        // readout labels are left as Create made them.
        if (look.onBand) {
            label->m_clrBackground = kBandLabelBackground;
            label->m_uTextFormat = kCentredText;
            label->show();
        }
        // m_labels holds raw pointers and never deletes them.
        m_labels[look.id] = label;
    }
}

void MainDlgControls::PlaceNormalLayout()
{
    // Only ids that GetDlgItem finds are moved, so rows for code-made controls or for controls
    // this window lacks are skipped. Calling this again puts every template item back in its
    // normal place.
    for (const ControlPlace& place : NormalPlaces())
        if (m_items.GetDlgItem(place.id))
            m_items.MoveDlgItemPixels(place.id, place.rect);
}

void MainDlgControls::SetTooltips()
{
    // Ids with no entry in m_buttons are skipped, so nothing happens before CreateSkinButtons has
    // run.
    for (const auto& [id, textId] : CommonAndFamily(kCommonTooltips, m_layout.tooltips))
        if (CSkinButton* button = Button(id))
            button->SetTooltipText(GetText(textId), true);
}

std::vector<ControlPlace> MainDlgControls::NormalPlaces() const
{
    // The order is common rows, family rows, the three caption buttons, then the band. Because
    // PlaceOf takes the first match, an earlier row shadows any later row with the same id.
    std::vector<ControlPlace> places = CommonAndFamily(kCommonPlaces, m_layout.places);
    // CScreenLayout is always asked with false and an empty QSize, so these places never depend on
    // the window's current size.
    for (int id : kCaptionButtons)
        places.push_back({id, CScreenLayout::CaptionButtonRect(id, false, QSize())});
    const QPoint origin = CScreenLayout::BandOrigin(false, QSize());
    for (int id : BandControlIds())
        places.push_back({id, CScreenLayout::BandControlRect(id, origin)});
    return places;
}

std::vector<int> MainDlgControls::BandControlIds() const
{
    std::vector<int> ids;
    for (const BandControl& control : CScreenLayout::BandControls()) {
        // A band control is dropped if it is in this family's hiddenButtons, and the zoom label is
        // also dropped unless hasZoomLabel is set. For example, with a band id in hiddenButtons
        // and hasZoomLabel false, neither that id nor IDC_ZOOM_LABEL is returned.
        const bool otherFamilys = std::find(m_layout.hiddenButtons.begin(), m_layout.hiddenButtons.end(), control.id)
            != m_layout.hiddenButtons.end();
        if (!otherFamilys && (control.id != IDC_ZOOM_LABEL || m_layout.hasZoomLabel))
            ids.push_back(control.id);
    }
    return ids;
}

CSkinButton* MainDlgControls::Button(int id) const
{
    const auto found = m_buttons.find(id);
    // Returns a non-owning pointer; m_buttons keeps ownership of the skin button.
    return found == m_buttons.end() ? nullptr : found->second.get();
}

CSkinLabel* MainDlgControls::Label(int id) const
{
    const auto found = m_labels.find(id);
    return found == m_labels.end() ? nullptr : found->second;
}

QWidget* MainDlgControls::Control(int id) const
{
    // Code-made controls are checked before the template, since none of them is a template item;
    // any other id falls through to GetDlgItem.
    if (id == IDC_SEEK_BAR)
        return m_seekBar;
    if (id == IDC_VOLUME_BAR)
        return m_volumeBar;
    if (id == IDC_GSENSOR_GRAPH)
        return m_gsensorGraph;
    if (CSkinLabel* label = Label(id))
        return label;
    return m_items.GetDlgItem(id);
}

void MainDlgControls::SetLabelText(int id, const QString& text) const
{
    if (CSkinLabel* label = Label(id))
        label->SetWindowText(text); // repaints the label
}

void MainDlgControls::ShowPlayButton(bool play)
{
    m_items.ShowDlgItem(IDC_PLAY, play);
    m_items.ShowDlgItem(IDC_PAUSE, !play);
}

void MainDlgControls::ShowPlayPauseFor(MediaState state)
{
    // ShowPlayButton gets true only for Paused, which shows Play and hides Pause; Playing does the
    // reverse.
    if (state == MediaState::Paused || state == MediaState::Playing)
        ShowPlayButton(state == MediaState::Paused);
}

std::int64_t MainDlgControls::SeekBarPosition() const
{
    std::int64_t position = 0;
    // m_seekBar starts null and is dereferenced here, so CreateCodeControls must have run first.
    m_seekBar->GetPos(&position);
    return position;
}

std::int64_t MainDlgControls::VolumeBarPosition() const
{
    std::int64_t level = 0;
    m_volumeBar->GetPos(&level);
    return level;
}
