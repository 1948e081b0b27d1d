// Image buttons: the motion-area cells' checked state, icons, borders and hover.

#include "app/ImageButton.h"
#include "app/ResourceManager.h"

#include <QCheckBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kActive(220, 30, 30);
const QColor kIdle(30, 160, 30);

// A check box whose click does not toggle it (BS_CHECKBOX): its owner keeps the state.
class NonAutomaticCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

QIcon SolidIcon(const QColor& colour, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.resize(120, 80);
        m_cell = new QCheckBox(&m_host);
        m_cell->setGeometry(10, 10, 24, 16);
        m_push = new QPushButton(&m_host);
        m_push->setGeometry(50, 10, 24, 16);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }

    // The check box cell with the two solid icons.
    CImageButton& Cell()
    {
        EXPECT_TRUE(m_image.SubclassWindow(m_cell));
        EXPECT_EQ(m_image.SetIcons(SolidIcon(kActive), SolidIcon(kIdle)), 0);
        return m_image;
    }

    static QColor Pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
    // As the screen shows them (8 bits a channel).
    static QColor Face() { return QColor(QPalette().color(QPalette::Button).rgb()); }
    static QColor Shadow() { return QColor(QPalette().color(QPalette::Dark).rgb()); }
    static QColor Highlight() { return QColor(QPalette().color(QPalette::Light).rgb()); }

    QWidget m_host;
    QCheckBox* m_cell = nullptr;
    QPushButton* m_push = nullptr;
    CImageButton m_image;
};

TEST_F(ImageButtonTest, CellTogglesOnEveryClickAndShowsItsState)
{
    CImageButton cell;
    ASSERT_TRUE(cell.SubclassWindow(m_cell));
    EXPECT_TRUE(cell.IsCheckBoxMode());
    ASSERT_EQ(cell.SetIcons(SolidIcon(kActive), SolidIcon(kIdle)), 0);
    EXPECT_FALSE(cell.GetCheck());

    // A 16 x 16 icon in a 24 x 16 cell stands at (4, 0).
    EXPECT_EQ(Pixel(m_cell, 4, 0), kIdle);
    EXPECT_EQ(Pixel(m_cell, 19, 15), kIdle);
    EXPECT_EQ(Pixel(m_cell, 3, 8), Face());
    EXPECT_EQ(Pixel(m_cell, 20, 8), Face());

    QTest::mouseClick(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_TRUE(cell.GetCheck());
    EXPECT_TRUE(m_cell->isChecked()); // the check box underneath agrees
    // Checked: the active icon, unmoved, and the sunken border, wherever the mouse is.
    QTest::mouseMove(&m_host, QPoint(100, 70));
    EXPECT_EQ(Pixel(m_cell, 4, 0), kActive);
    EXPECT_EQ(Pixel(m_cell, 0, 0), Shadow());
    EXPECT_EQ(Pixel(m_cell, 23, 15), Highlight());

    QTest::mouseClick(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_FALSE(cell.GetCheck());
    EXPECT_EQ(Pixel(m_cell, 4, 0), kIdle);
}

TEST_F(ImageButtonTest, TheWholeCellIsClickable)
{
    CImageButton& cell = Cell();
    const QPoint points[] = {{1, 1}, {22, 14}, {20, 8}, {2, 14}};
    bool expected = false;
    for (const QPoint& p : points) {
        QTest::mouseClick(m_cell, Qt::LeftButton, {}, p);
        expected = !expected;
        EXPECT_EQ(cell.GetCheck(), expected) << p.x() << "," << p.y();
    }
    // Pressed inside and released outside is no click.
    QTest::mousePress(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    QTest::mouseRelease(m_cell, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_EQ(cell.GetCheck(), expected);
}

TEST_F(ImageButtonTest, DoubleClickCountsAsTwoClicks)
{
    CImageButton& cell = Cell();
    QSignalSpy clicks(m_cell, &QAbstractButton::clicked);
    // What the window system delivers for a double click.
    QTest::mousePress(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    QTest::mouseRelease(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    QTest::mouseDClick(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    QTest::mouseRelease(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_FALSE(cell.GetCheck()); // toggled twice

    QTest::mouseClick(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_TRUE(cell.GetCheck());
}

TEST_F(ImageButtonTest, NonAutomaticCheckBoxCellIsKeptByTheButton)
{
    auto* manual = new NonAutomaticCheckBox(&m_host);
    manual->setGeometry(10, 40, 24, 16);
    manual->show();
    CImageButton cell;
    cell.SubclassWindow(manual);
    EXPECT_TRUE(cell.IsCheckBoxMode());
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_TRUE(cell.GetCheck());
    EXPECT_TRUE(manual->isChecked());
}

TEST_F(ImageButtonTest, RadioButtonIsNoCheckBox)
{
    auto* radio = new QRadioButton(&m_host);
    radio->setGeometry(10, 40, 24, 16);
    radio->show();
    CImageButton button;
    button.SubclassWindow(radio);
    EXPECT_FALSE(button.IsCheckBoxMode());
    button.SetCheck(true, true);
    EXPECT_FALSE(button.GetCheck());
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_FALSE(button.GetCheck());

    // Drawn as a push button: the idle icon at rest, even though the radio is checked now.
    button.SetIcons(SolidIcon(kActive), SolidIcon(kIdle));
    QTest::mouseMove(&m_host, QPoint(100, 70));
    EXPECT_EQ(Pixel(radio, 4, 0), kIdle);
}

TEST_F(ImageButtonTest, DisabledCellIsGreyAndDoesNotToggle)
{
    CImageButton& cell = Cell();
    cell.SetCheck(true, true);
    m_cell->setEnabled(false);
    QTest::mouseClick(m_cell, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_TRUE(cell.GetCheck());
    const QColor shown = Pixel(m_cell, 10, 8);
    EXPECT_NE(shown, kActive);
    EXPECT_NEAR(shown.red(), shown.green(), 40); // greyed
}

TEST_F(ImageButtonTest, HoverShowsARaisedBorderUntilTheMouseLeaves)
{
    CImageButton& cell = Cell();
    QTest::mouseMove(m_cell, QPoint(2, 2));
    QTest::mouseMove(m_cell, QPoint(12, 8));
    EXPECT_TRUE(cell.IsHovered());
    EXPECT_EQ(Pixel(m_cell, 0, 0), Highlight());
    EXPECT_EQ(Pixel(m_cell, 23, 15), Shadow());
    EXPECT_EQ(Pixel(m_cell, 4, 0), kIdle); // a cell shows its state, not the hover

    QTest::mouseMove(&m_host, QPoint(100, 70));
    EXPECT_FALSE(cell.IsHovered());
    EXPECT_EQ(Pixel(m_cell, 0, 0), Face());
}

TEST_F(ImageButtonTest, DraggingOntoTheCellFromElsewhereShowsNoHover)
{
    CImageButton cell;
    cell.SubclassWindow(m_cell);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(100, 70));
    QTest::mouseMove(&m_host, QPoint(20, 18)); // over the cell
    EXPECT_FALSE(cell.IsHovered());
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(20, 18));
}

TEST_F(ImageButtonTest, PushButtonShowsActiveIconWhileHoveredOrPressed)
{
    CImageButton button;
    button.SubclassWindow(m_push);
    EXPECT_FALSE(button.IsCheckBoxMode());
    button.SetIcons(SolidIcon(kActive), SolidIcon(kIdle));
    EXPECT_EQ(Pixel(m_push, 4, 0), kIdle);

    button.SetCheck(true, true); // not a check box: nothing
    EXPECT_FALSE(button.GetCheck());

    m_push->setDown(true);
    // Pressed: the icon moves by (1, 1) and the border is sunken.
    EXPECT_EQ(Pixel(m_push, 5, 1), kActive);
    EXPECT_EQ(Pixel(m_push, 4, 8), Face());
    EXPECT_EQ(Pixel(m_push, 0, 0), Shadow());
    m_push->setDown(false);

    QTest::mouseMove(m_push, QPoint(2, 2));
    QTest::mouseMove(m_push, QPoint(12, 8));
    EXPECT_EQ(Pixel(m_push, 4, 0), kActive);
}

TEST_F(ImageButtonTest, IconsThatCannotBeUsedLeaveNone)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath("bad.ico");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an icon");
    file.close();

    CImageButton cell;
    cell.SubclassWindow(m_cell);
    EXPECT_EQ(cell.SetIcons(SolidIcon(kActive), QIcon(garbage)), 1);
    // Only background (and no border at rest) is drawn.
    EXPECT_EQ(Pixel(m_cell, 4, 0), Face());
    EXPECT_EQ(Pixel(m_cell, 12, 8), Face());

    // No active icon: no icons at all, which is not a failure.
    EXPECT_EQ(cell.SetIcons(QIcon(), SolidIcon(kIdle)), 0);
    EXPECT_EQ(Pixel(m_cell, 12, 8), Face());

    // An active icon alone serves for both states.
    EXPECT_EQ(cell.SetIcons(SolidIcon(kActive), QIcon()), 0);
    EXPECT_EQ(Pixel(m_cell, 12, 8), kActive);
}

TEST_F(ImageButtonTest, MotionAreaIconsFromTheProgramsResources)
{
    CImageButton cell;
    cell.SubclassWindow(m_cell);
    if (LoadIconResource(135).isNull())
        GTEST_SKIP() << "icon resources not built";
    EXPECT_EQ(cell.SetIconsFromResource(135, 136), 0);
    EXPECT_EQ(cell.SetIconsFromResource(9999, 136), 0); // a missing resource: no icons
}

} // namespace
