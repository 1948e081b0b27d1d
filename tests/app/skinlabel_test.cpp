// Skin labels: colours, font from the store, text format and the 127-character cut.

#include "app/SkinLabel.h"
#include "platform/ui/DialogItems.h"
#include "skinbutton_fixture.h"

#include <QTest>
#include <cstdlib>

namespace {

// The host is shown before any label is made, so labels created on it are painted when grabbed.
class SkinLabelTest : public SkinImagesFixture {
protected:
    void SetUp() override
    {
        SkinImagesFixture::SetUp();
        m_host.resize(700, 100);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }

    // Bounding box of the pixels nearer to the text colour than to the background (text
    // edges are smoothed).
    static QRect TextBox(const QImage& image, const QColor& text)
    {
        // The corner pixel is taken as the background, so text must not reach (0, 0). Only red is
        // compared: a pixel joins the box when its red is closer to the text's than to the
        // background's. This works for red 250 on red 10, or white on the default black. The box
        // stays empty when no pixel matches.
        const QColor background = image.pixelColor(0, 0);
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - text.red()) < std::abs(c.red() - background.red()))
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    QWidget m_host;
};

TEST_F(SkinLabelTest, DefaultsAndCreateHidden)
{
    CSkinLabel label;
    EXPECT_EQ(label.m_clrBackground, 0x000000u);
    EXPECT_EQ(label.m_clrText, 0xFFFFFFu);
    EXPECT_EQ(label.m_nFontKey, SKINFONT_PT10);
    EXPECT_EQ(label.m_uTextFormat, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);

    // Create refuses a null parent.
    EXPECT_FALSE(label.Create(nullptr, QRect(0, 0, 10, 10)));
    ASSERT_TRUE(label.Create(&m_host, RECT{10, 10, 210, 40}, "12:34:56", 1001));
    // RECT holds left, top, right and bottom, so {10, 10, 210, 40} becomes a 200×30 rectangle at
    // (10, 10).
    EXPECT_EQ(label.geometry(), QRect(10, 10, 200, 30));
    EXPECT_FALSE(label.Create(&m_host, QRect(0, 0, 10, 10))); // made already
    EXPECT_EQ(label.GetWindowText(), "12:34:56");
    EXPECT_EQ(label.GetDlgCtrlID(), 1001);
    EXPECT_EQ(DialogItems::DlgCtrlId(&label), 1001);
    EXPECT_FALSE(label.isVisible()); // the owner shows it
    label.show();
    EXPECT_TRUE(label.isVisible());
}

TEST_F(SkinLabelTest, ColoursAndAlignmentFollowTheSettings)
{
    struct Row {
        unsigned format;
        bool left, centre, right, top, middle;
    };
    const Row rows[] = {
        {DT_SINGLELINE | DT_VCENTER | DT_RIGHT, false, false, true, false, true},
        {DT_SINGLELINE | DT_VCENTER | DT_LEFT, true, false, false, false, true},
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, false, true, false, false, true},
        {DT_SINGLELINE | DT_LEFT, true, false, false, true, false},
        {DT_LEFT, true, false, false, true, false}, // vertical centring needs a single line
    };
    const QColor background(10, 20, 30), text(250, 240, 0);
    // The settings change after Create; each grab repaints, so it shows the current settings.
    for (const Row& row : rows) {
        CSkinLabel label;
        label.Create(&m_host, QRect(0, 0, 300, 60), "km/h");
        label.m_clrBackground = RGB(10, 20, 30);
        label.m_clrText = RGB(250, 240, 0);
        label.m_uTextFormat = row.format;
        const QImage image = label.grab().toImage();
        EXPECT_EQ(image.pixelColor(0, 0), background);
        const QRect box = TextBox(image, text);
        ASSERT_FALSE(box.isEmpty()) << row.format;
        const int cx = box.center().x(), cy = box.center().y();
        // Thresholds on the 300×60 label: left text ends before x = 100, centred text has its
        // middle within 120..180 around 150, and right text starts past 200. Top text starts above
        // y = 10, and middle text centres within 20..40 around 30.
        EXPECT_EQ(row.left, box.right() < 100) << row.format;
        EXPECT_EQ(row.centre, cx > 120 && cx < 180) << row.format;
        EXPECT_EQ(row.right, box.left() > 200) << row.format;
        EXPECT_EQ(row.top, box.top() < 10) << row.format;
        EXPECT_EQ(row.middle, cy > 20 && cy < 40) << row.format;
    }
}

TEST_F(SkinLabelTest, FontComesFromTheStoreByKey)
{
    CSkinLabel label;
    label.Create(&m_host, QRect(0, 0, 300, 60), "Speed");
    label.m_nFontKey = SKINFONT_PT16;
    // No font under the key: the label's own font.
    const int plainHeight = TextBox(label.grab().toImage(), Qt::white).height();

    QFont* large = CreateSkinPointFont("Tahoma", 240, false, false);
    GetResourceManager()->SetFont(SKINFONT_PT16, large);
    // After SetFont the next paint fetches the font by its key, so the text grows by more than 5
    // pixels.
    const int largeHeight = TextBox(label.grab().toImage(), Qt::white).height();
    EXPECT_GT(largeHeight, plainHeight + 5);
}

TEST_F(SkinLabelTest, TextIsCutAt127Characters)
{
    CSkinLabel label;
    label.Create(&m_host, QRect(0, 0, 680, 30), QString());
    label.m_uTextFormat = DT_SINGLELINE | DT_LEFT;
    // Narrow characters, so that 130 of them fit in the label.
    const QString cut = QString(126, QLatin1Char('.')) + QLatin1Char('|');
    label.SetWindowText(cut);
    const QImage shown127 = label.grab().toImage();
    label.SetWindowText(cut + QStringLiteral("|||"));
    // Three more bars give 130 characters, yet the picture is the same, so nothing past the 127th
    // character is drawn.
    EXPECT_EQ(label.grab().toImage(), shown127);
    label.SetWindowText(QString(126, QLatin1Char('.')));
    // Dropping the bar changes the picture, so the 127th character itself is still drawn.
    EXPECT_NE(label.grab().toImage(), shown127);
}

} // namespace
