// Skin buttons: which frame shows for each state, drawn from the resource manager's images.

#include "app/SkinButton.h"
#include "app/SkinTextButton.h"
#include "skinbutton_fixture.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

const QColor kNormal(200, 0, 0);
const QColor kHover(0, 200, 0);
const QColor kPressed(0, 0, 200);

class SkinButtonTest : public SkinImagesFixture {
protected:
    void SetUp() override
    {
        SkinImagesFixture::SetUp();
        AddStrip(SKINIMG_CLOCK, "clock.bmp", {kNormal, kHover, kPressed}, 35, 33);
        AddStrip(SKINIMG_INFORMATION, "information.bmp", {kNormal, kHover}, 35, 33);
        m_host.resize(120, 80);
        m_button = new QPushButton(&m_host);
        m_button->setGeometry(10, 10, 35, 33);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }

    QColor Shown() { return PixelOf(*m_button, 17, 16); }

    // The test button under a skin button that shows image id.
    CSkinButton& Skin(int id)
    {
        m_skin.m_nImageId = id;
        EXPECT_TRUE(m_skin.SubclassWindow(m_button));
        return m_skin;
    }

    void Enter()
    {
        // Two moves, so that a move is seen even when the pointer already stood there.
        QTest::mouseMove(m_button, QPoint(3, 3));
        QTest::mouseMove(m_button, QPoint(17, 16));
    }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_button, &leave);
    }

    QWidget m_host;
    QPushButton* m_button = nullptr;
    CSkinButton m_skin;
};

TEST(SkinButtonFrames, FrameTable)
{
    struct Row {
        bool tracking;
        bool selected;
        unsigned frames;
        int expected;
    };
    // Frames: normal 0, hover 1, pressed 2.
    const Row rows[] = {
        {false, false, 3, 0}, {false, true, 3, 0}, // not over the button: always the normal frame
        {true, false, 3, 1},                       // hovering a 3-frame image
        {true, false, 2, 0}, {true, false, 1, 0},  // hover needs exactly 3 frames
        {true, true, 3, 2}, {true, true, 2, 2},    // held down under the mouse
        {false, false, 2, 0},
    };
    CSkinButton button;
    for (const Row& row : rows) {
        button.m_bTracking = row.tracking;
        EXPECT_EQ(button.FrameToDraw(row.selected ? ODS_SELECTED : 0, row.frames), row.expected)
            << "tracking " << row.tracking << " selected " << row.selected << " frames " << row.frames;
    }
    // The disabled bit plays no part.
    button.m_bTracking = false;
    EXPECT_EQ(button.FrameToDraw(ODS_DISABLED, 3), 0);
}

TEST_F(SkinButtonTest, ThreeFrameImageFollowsTheMouse)
{
    CSkinButton& skin = Skin(SKINIMG_CLOCK);
    EXPECT_EQ(Shown(), kNormal);

    Enter();
    EXPECT_TRUE(skin.m_bTracking);
    EXPECT_EQ(Shown(), kHover);

    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(17, 16));
    EXPECT_EQ(Shown(), kPressed);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(17, 16));
    EXPECT_EQ(Shown(), kHover);

    Leave();
    EXPECT_FALSE(skin.m_bTracking);
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(SkinButtonTest, TwoFrameImageHasNoHoverFrame)
{
    CSkinButton& skin = Skin(SKINIMG_INFORMATION);
    Enter();
    EXPECT_TRUE(skin.m_bTracking);
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(SkinButtonTest, HeldDownWithoutTheMouseOverItShowsNormalFrame)
{
    CSkinButton& skin = Skin(SKINIMG_CLOCK);
    m_button->setDown(true); // e.g. held with the space bar
    EXPECT_FALSE(skin.m_bTracking);
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(SkinButtonTest, DisabledButtonDrawsItsNormalFrame)
{
    Skin(SKINIMG_CLOCK);
    m_button->setEnabled(false);
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(SkinButtonTest, SetImageIndexSwapsRestAndPressedFrames)
{
    CSkinButton& skin = Skin(SKINIMG_INFORMATION);
    EXPECT_TRUE(skin.SetImageIndex(1, 0));
    EXPECT_EQ(Shown(), kHover); // frame 1 at rest
    Enter();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(17, 16));
    EXPECT_EQ(Shown(), kNormal); // frame 0 while pressed under the mouse
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(17, 16));
}

TEST_F(SkinButtonTest, UnknownImageDrawsNothing)
{
    Skin(4242);
    const QColor window(12, 34, 56);
    QPalette palette = m_host.palette();
    palette.setColor(QPalette::Window, window);
    m_host.setPalette(palette);
    m_host.setAutoFillBackground(true);
    // The window behind shows through: the button's own look is gone too.
    EXPECT_EQ(PixelOf(m_host, 10 + 17, 10 + 16), window);
}

TEST_F(SkinButtonTest, TooltipKeepsItsFirstRectangle)
{
    CSkinButton skin;
    skin.SubclassWindow(m_button);
    skin.SetTooltipText(QString(), true); // a null text changes nothing
    EXPECT_FALSE(skin.HasTooltip());

    skin.SetTooltipText("Open", true);
    EXPECT_TRUE(skin.HasTooltip());
    EXPECT_EQ(skin.TooltipRect(), QRect(0, 0, 35, 33));

    m_button->resize(70, 33);
    skin.SetTooltipText("Capture", false);
    EXPECT_EQ(skin.TooltipRect(), QRect(0, 0, 35, 33));
    EXPECT_EQ(skin.TooltipText(), "Capture");
    EXPECT_FALSE(skin.IsTooltipActive());

    // Inactive: asking for help shows nothing.
    QHelpEvent inside(QEvent::ToolTip, QPoint(5, 5), m_button->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(m_button, &inside);
    EXPECT_FALSE(QToolTip::isVisible());

    skin.SetTooltipText("Capture", true);
    QHelpEvent outside(QEvent::ToolTip, QPoint(50, 5), m_button->mapToGlobal(QPoint(50, 5)));
    QCoreApplication::sendEvent(m_button, &outside);
    EXPECT_FALSE(QToolTip::isVisible());
    QCoreApplication::sendEvent(m_button, &inside);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Capture");
    QToolTip::hideText();
}

TEST_F(SkinButtonTest, TextButtonFaceAndTextColours)
{
    CSkinTextButton skin;
    m_button->setGeometry(0, 0, 110, 24);
    m_button->setText("WWWW");
    skin.SubclassWindow(m_button);

    auto countColour = [&](const QColor& colour) {
        const QImage image = m_button->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    const QColor face(0x00, 0x93, 0xC6);
    EXPECT_EQ(PixelOf(*m_button, 108, 1), face);
    EXPECT_GT(countColour(Qt::white), 0);
    EXPECT_EQ(countColour(Qt::yellow), 0);

    m_button->setDown(true);
    EXPECT_GT(countColour(Qt::yellow), 0);
    EXPECT_EQ(countColour(Qt::white), 0);

    // Left aligned: the text lies in the left part of the face.
    m_button->setDown(false);
    const QImage image = m_button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        EXPECT_EQ(image.pixelColor(100, y), face);
}

} // namespace
