// A window that shows every skin button of the older-family main window in its three looks
// (at rest, under the mouse, pressed), the two track bars on the control band and the
// two-thumb range slider of the settings pages, for looking at under Xvfb.
//   skin_controls_demo [--quit-after SECONDS]
// It prints its window size; the screenshot of docs/skin-controls.png is taken with
//   xvfb-run -s "-screen 0 <size>x24" ... & import -window root docs/skin-controls.png

#include "app/RangeSliderCtrl.h"
#include "app/ResourceManager.h"
#include "app/SkinButton.h"
#include "app/SkinImage.h"
#include "app/XTrackBarCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct ButtonInfo {
    int id;
    const char* title;
};

// The older family's 21 skin buttons.
const ButtonInfo kButtons[] = {
    {SKINIMG_CLOSE, "close"}, {SKINIMG_MINIMIZE, "minimize"}, {SKINIMG_MAXIMIZE, "maximize"},
    {SKINIMG_INFORMATION, "information"}, {SKINIMG_RECORD, "record"},
    {SKINIMG_CLOCK, "clock"}, {SKINIMG_OPEN, "open"}, {SKINIMG_SNAPSHOT, "snapshot"},
    {SKINIMG_CONFIGURATION, "configuration"}, {SKINIMG_PRINT, "print"},
    {SKINIMG_FULLSCREEN, "fullscreen"}, {SKINIMG_REWIND, "rewind"}, {SKINIMG_PLAY, "play"},
    {SKINIMG_PAUSE, "pause"}, {SKINIMG_SWAP, "swap"}, {SKINIMG_FASTFORWARD, "fast forward"},
    {SKINIMG_SPEEDUP, "speed +"}, {SKINIMG_SPEEDDOWN, "speed -"},
    {SKINIMG_ZOOMIN, "zoom in"}, {SKINIMG_ZOOMOUT, "zoom out"}, {SKINIMG_MODEL, "model"},
};

const QColor kWindow(0x1c, 0x1f, 0x24);
const QColor kCaption(0xb8, 0xc0, 0xcc);

// The demo window: paints the control band picture where the track bars expect it.
class DemoWindow : public QWidget {
public:
    QPoint bandOrigin;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter dc(this);
        dc.fillRect(rect(), kWindow);
        if (CSkinImage* band = GetImage(SKINIMG_CONTROLPANEL))
            band->Draw(&dc, bandOrigin.x(), bandOrigin.y(), 0);
    }
};

QLabel* Caption(QWidget* parent, const QString& text, const QRect& rect, int pointSize = 8)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(kCaption.name()));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(rect);
    return label;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int quitAfter = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--quit-after"))
            quitAfter = QString::fromLocal8Bit(argv[i + 1]).toInt();

    LoadSkinResourcesForFamily(SkinFamilyAvi, 1, SkinLoadOptions{{}, [] {}});

    DemoWindow window;
    window.setWindowTitle(QStringLiteral("Tavo Viewer - skin controls"));
    window.setWindowFlag(Qt::FramelessWindowHint);

    std::vector<std::unique_ptr<CSkinButton>> skins;
    const char* looks[] = {"rest", "hover", "pressed"};
    constexpr int kMargin = 14;
    constexpr int kContentWidth = 1000;
    constexpr int kGap = 6;
    Caption(&window, QStringLiteral("Skin buttons: at rest, under the mouse, pressed"),
        QRect(kMargin, 8, 700, 20), 10)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Groups of three flow left to right and wrap at the content width.
    int x = kMargin, y = kMargin + 26, rowHeight = 0;
    for (const ButtonInfo& info : kButtons) {
        CSkinImage* image = GetImage(info.id);
        SIZE size{32, 32};
        if (!image || !image->GetSize(&size))
            size = SIZE{32, 32};
        const int groupWidth = 3 * size.cx + 2 * kGap;
        const int cellWidth = std::max(groupWidth, 110) + 3 * kGap;
        if (x > kMargin && x + cellWidth > kMargin + kContentWidth) {
            x = kMargin;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        const int left = x + (cellWidth - groupWidth) / 2;
        for (int look = 0; look < 3; ++look) {
            auto* button = new QPushButton(&window);
            button->setGeometry(left + look * (size.cx + kGap), y, size.cx, size.cy);
            auto skin = std::make_unique<CSkinButton>();
            skin->m_nImageId = info.id;
            skin->SubclassWindow(button);
            // The two-frame buttons show which of them is on, as the main window sets them.
            if (info.id == SKINIMG_INFORMATION)
                skin->SetImageIndex(1, 0);
            else if (info.id == SKINIMG_RECORD)
                skin->SetImageIndex(0, 1);
            skin->m_bTracking = look > 0;
            button->setDown(look == 2);
            button->setToolTip(QString::fromLatin1(looks[look]));
            skins.push_back(std::move(skin));
        }
        Caption(&window, QString::fromLatin1(info.title), QRect(x, y + size.cy + 2, cellWidth, 16));
        rowHeight = std::max(rowHeight, size.cy + 20);
        x += cellWidth;
    }
    y += rowHeight + 12;

    // The control band with the position bar and the volume bar where the main window puts
    // them, their background taken from the band under them.
    SIZE bandSize{656, 90};
    if (CSkinImage* band = GetImage(SKINIMG_CONTROLPANEL))
        band->GetSize(&bandSize);
    const int windowWidth = 2 * kMargin + kContentWidth;
    window.bandOrigin = QPoint((windowWidth - bandSize.cx) / 2, y + 24);
    Caption(&window, QStringLiteral("Track bars on the control band: position 35%, volume 50"),
        QRect(kMargin, y, 700, 20), 10)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QPoint o = window.bandOrigin;
    CxTrackBarCtrl seekBar;
    seekBar.Create(&window, QRect(o.x() + 32, o.y() + 15, 595, 13), QString(), 0, 0, 1012);
    seekBar.SetStretchOffset(true, o.x(), o.y());
    seekBar.SetRange(0, 1000, 0);
    seekBar.SetPos(350, -1);
    CxTrackBarCtrl volumeBar;
    volumeBar.Create(&window, QRect(o.x() + 584, o.y() + 43, 59, 13), QString(), 0, 0, 1018);
    volumeBar.SetStretchOffset(true, o.x(), o.y());
    volumeBar.SetRange(0, 99, 0);
    volumeBar.SetPos(50, -1);

    y = o.y() + bandSize.cy + 14;

    // The range slider as a settings page shows it: 0 to 100 in steps of 5.
    Caption(&window, QStringLiteral("Range slider (settings page): 30 / 70 of 0-100, step 5"),
        QRect(kMargin, y, 700, 20), 10)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* page = new QWidget(&window);
    page->setAutoFillBackground(true);
    page->setGeometry((windowWidth - 420) / 2, y + 24, 420, 70);
    CRangeSliderCtrl slider;
    slider.Create(page, RECT{20, 8, 400, 60}, true, 32782);
    slider.m_thumbLow.Create(&slider, true, 1);
    slider.m_thumbHigh.Create(&slider, true, 0);
    slider.SetRange(0, 100, 5);
    slider.m_bLaidOut = true;
    slider.SetPos(30, 70);
    auto* parts = new QLabel(page);
    parts->setGeometry(20, 40, 380, 22);
    parts->setAlignment(Qt::AlignCenter);
    parts->setText(QStringLiteral("%1 30%   %2 40%   %3 30%")
                       .arg(GetText(314).trimmed(), GetText(315).trimmed(), GetText(316).trimmed()));
    y += 24 + 70 + kMargin;

    window.resize(windowWidth, y);
    window.move(0, 0);
    window.show();
    // The size, for choosing the screen of a screenshot.
    std::printf("%dx%d\n", window.width(), window.height());
    std::fflush(stdout);
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter * 1000, &app, &QApplication::quit);
    return app.exec();
}
