// Skin images: frames cut from strips, the transparent colour, lazy and repeated loading, and
// the generated skin bitmaps at the sizes the main window's layout needs.

#include "app/ResourceManager.h"
#include "app/SkinImage.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Frame colours for the strips: each differs from kCanvas, so a pixel shows whether a frame was
// drawn there or whether nothing was.
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 200, 0);
const QColor kBlue(0, 0, 200);
const QColor kCanvas(10, 20, 30);

// Each test writes its bitmaps into a temporary folder that serves as the resource folder for that
// test. TearDown puts the previous folder back, so GeneratedSkinTest still finds the built-in
// skin.
class SkinImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = CSkinImage::ResourceFolder();
        CSkinImage::SetResourceFolder(m_dir.path());
    }
    void TearDown() override { CSkinImage::SetResourceFolder(m_previousFolder); }

    // A strip whose frame i is filled with colours[i]; `extra` pixels of white follow.
    void WriteStrip(const QString& name, const std::vector<QColor>& colours, int frameWidth, int height, int extra = 0)
    {
        // With extra = 2 and three 35-pixel frames the bitmap is 107 wide. The white fill covers
        // the trailing pixels that no frame paints.
        QImage image(frameWidth * static_cast<int>(colours.size()) + extra, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dc(&image);
        for (std::size_t i = 0; i < colours.size(); ++i)
            dc.fillRect(static_cast<int>(i) * frameWidth, 0, frameWidth, height, colours[i]);
        dc.end();
        ASSERT_TRUE(image.save(m_dir.filePath(name), "BMP"));
    }

    static QImage Canvas(int width = 120, int height = 60)
    {
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(kCanvas);
        return canvas;
    }

    // The canvas after one Draw of the image.
    static QImage Drawn(CSkinImage& image, int x, int y, int frame, int width = 120, int height = 60)
    {
        // Every pixel starts as kCanvas, so any pixel that is still kCanvas after the Draw was
        // left untouched.
        QImage canvas = Canvas(width, height);
        QPainter dc(&canvas);
        image.Draw(&dc, x, y, frame);
        dc.end();
        return canvas;
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
};

TEST_F(SkinImageTest, ThreeFrameStripDrawsTheChosenFrame)
{
    WriteStrip(QStringLiteral("strip.bmp"), {kRed, kGreen, kBlue}, 35, 33);
    CSkinImage image(QStringLiteral("strip.bmp"), 3, CLR_NONE);
    // The size starts at -1 so that a GetSize that left it unwritten would fail the comparison.
    SIZE size{-1, -1};
    ASSERT_TRUE(image.GetSize(&size));
    EXPECT_EQ(size, (SIZE{35, 33}));

    const QImage canvas = Drawn(image, 5, 4, 2);
    EXPECT_EQ(canvas.pixelColor(5, 4), kBlue);
    // This is the last pixel of the frame: 5 + 35 - 1 = 39 and 4 + 33 - 1 = 36.
    EXPECT_EQ(canvas.pixelColor(39, 36), kBlue);
    // Only the frame is drawn: unscaled, nothing beyond its width.
    EXPECT_EQ(canvas.pixelColor(40, 4), kCanvas);
    // 4 + 33 = 37 is the first row below the frame.
    EXPECT_EQ(canvas.pixelColor(5, 37), kCanvas);
}

TEST_F(SkinImageTest, FrameWidthIsTheTruncatedQuotient)
{
    // 107 pixels in 3 frames: 35 each, the last 2 pixels belong to no frame.
    WriteStrip(QStringLiteral("odd.bmp"), {kRed, kGreen, kBlue}, 35, 20, 2);
    CSkinImage image(QStringLiteral("odd.bmp"), 3, CLR_NONE);
    SIZE size;
    ASSERT_TRUE(image.GetSize(&size));
    EXPECT_EQ(size.cx, 35);
    EXPECT_EQ(size.cy, 20);

    QImage canvas = Canvas();
    QPainter dc(&canvas);
    // Frame indexes outside 0..2, here 3 and -1, draw nothing. They neither reach the two trailing
    // pixels nor wrap round to a real frame.
    image.Draw(&dc, 0, 0, 3); // no fourth frame
    image.Draw(&dc, 0, 30, -1);
    dc.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), kCanvas);
    EXPECT_EQ(canvas.pixelColor(0, 30), kCanvas);
}

TEST_F(SkinImageTest, TransparentColourIsNotDrawn)
{
    // The thumb: magenta ground with a white square in the middle.
    QImage thumb(13, 13, QImage::Format_RGB32);
    thumb.fill(QColor(255, 0, 255));
    QPainter paint(&thumb);
    paint.fillRect(4, 4, 5, 5, Qt::white);
    paint.end();
    ASSERT_TRUE(thumb.save(m_dir.filePath(QStringLiteral("thumb.bmp")), "BMP"));

    // The transparent colour equals the thumb's ground, so only the white square reaches the
    // canvas. Drawn at (2, 2), the square covers 6..10, so (8, 8) is white while the corners (2,
    // 2) and (14, 14) stay canvas.
    CSkinImage image(QStringLiteral("thumb.bmp"), 1, 0xFF00FF);
    const QImage canvas = Drawn(image, 2, 2, 0, 20, 20);
    EXPECT_EQ(canvas.pixelColor(2, 2), kCanvas);
    EXPECT_EQ(canvas.pixelColor(14, 14), kCanvas);
    EXPECT_EQ(canvas.pixelColor(8, 8), QColor(Qt::white));
}

TEST_F(SkinImageTest, WithoutTransparentColourMagentaIsDrawn)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("m.bmp")), "BMP"));
    // CLR_NONE turns transparency off, so the same magenta is copied as it is.
    CSkinImage image(QStringLiteral("m.bmp"), 1, CLR_NONE);
    EXPECT_EQ(Drawn(image, 0, 0, 0, 8, 8).pixelColor(1, 1), QColor(255, 0, 255));
}

TEST_F(SkinImageTest, PlainImageIgnoresTheFrameArgument)
{
    WriteStrip(QStringLiteral("plain.bmp"), {kRed, kGreen}, 10, 10);
    // A frame count of 0 makes the image plain: frame 5 is ignored and the whole 20-pixel bitmap
    // is drawn, red half and green half.
    CSkinImage image(QStringLiteral("plain.bmp"), 0, CLR_NONE);
    const QImage canvas = Drawn(image, 0, 0, 5);
    EXPECT_EQ(canvas.pixelColor(0, 0), kRed);
    EXPECT_EQ(canvas.pixelColor(19, 9), kGreen);
    EXPECT_FALSE(image.Bitmap().isNull());
}

TEST_F(SkinImageTest, StretchDrawBranchesOnTheFrameArgument)
{
    WriteStrip(QStringLiteral("plain.bmp"), {kRed}, 10, 10);
    WriteStrip(QStringLiteral("strip.bmp"), {kRed, kGreen, kBlue}, 10, 10);
    CSkinImage plain(QStringLiteral("plain.bmp"), 0, CLR_NONE);
    CSkinImage strip(QStringLiteral("strip.bmp"), 3, CLR_NONE);

    QImage canvas = Canvas();
    QPainter dc(&canvas);
    // Frame 0 on a plain image scales its 10×10 pixels to 40×30, so (39, 29) is red and (40, 30)
    // lies just outside.
    plain.StretchDraw(&dc, 0, 0, 40, 30, 0);  // stretched
    plain.StretchDraw(&dc, 50, 0, 40, 30, 1); // a plain image has no frame 1: nothing
    // A strip draws the chosen frame at its own 10×10 size and ignores the 40×20 asked for, as
    // (60, 35) shows.
    strip.StretchDraw(&dc, 50, 35, 40, 20, 2); // that frame, unscaled
    strip.StretchDraw(&dc, 95, 0, 20, 20, 0);  // a strip has no plain bitmap: nothing
    dc.end();
    EXPECT_EQ(canvas.pixelColor(39, 29), kRed);
    EXPECT_EQ(canvas.pixelColor(40, 30), kCanvas);
    EXPECT_EQ(canvas.pixelColor(55, 5), kCanvas);
    EXPECT_EQ(canvas.pixelColor(50, 35), kBlue);
    EXPECT_EQ(canvas.pixelColor(59, 44), kBlue);
    EXPECT_EQ(canvas.pixelColor(60, 35), kCanvas); // not stretched to 40
    EXPECT_EQ(canvas.pixelColor(100, 5), kCanvas);
}

TEST_F(SkinImageTest, GetSizeLoadsOnFirstUse)
{
    WriteStrip(QStringLiteral("plain.bmp"), {kGreen}, 17, 9);
    CSkinImage image(QStringLiteral("plain.bmp"), 0, CLR_NONE);
    // Construction only records the name, frame count and colour; nothing is read until a use such
    // as GetSize.
    EXPECT_TRUE(image.IsNull());
    SIZE size;
    ASSERT_TRUE(image.GetSize(&size));
    EXPECT_EQ(size, (SIZE{17, 9}));
    EXPECT_FALSE(image.IsNull());
}

TEST_F(SkinImageTest, MissingBitmapFailsAndIsRetriedAtTheNextUse)
{
    CSkinImage image(QStringLiteral("later.bmp"), 2, CLR_NONE);
    SIZE size{7, 8};
    // A failed load leaves the out-parameter as it was and the image null, and Draw then paints
    // nothing.
    EXPECT_FALSE(image.GetSize(&size));
    EXPECT_EQ(size, (SIZE{7, 8}));
    QImage canvas = Canvas();
    QPainter dc(&canvas);
    image.Draw(&dc, 0, 0, 0);
    EXPECT_EQ(canvas.pixelColor(0, 0), kCanvas);
    EXPECT_TRUE(image.IsNull());

    WriteStrip(QStringLiteral("later.bmp"), {kRed, kGreen}, 6, 6);
    // The painter stays open across both draws. This use finds the file now present and loads it,
    // drawing frame 1, green, at the origin.
    image.Draw(&dc, 0, 0, 1);
    dc.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), kGreen);
}

TEST_F(SkinImageTest, UnreadableBitmapDoesNotLoad)
{
    QFile garbage(m_dir.filePath(QStringLiteral("bad.bmp")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The content starts with the bitmap signature but holds no valid bitmap data.
    garbage.write("BM this is not a bitmap");
    garbage.close();
    CSkinImage image;
    // Load reports failure with 0 and leaves the image null.
    EXPECT_EQ(image.Load(QStringLiteral("bad.bmp"), 0, CLR_NONE), 0);
    EXPECT_TRUE(image.IsNull());
    // Without a name nothing can ever load.
    EXPECT_EQ(image.Reload(), 0);
}

TEST_F(SkinImageTest, UnloadKeepsWhatReloadNeeds)
{
    WriteStrip(QStringLiteral("strip.bmp"), {kRed, kGreen}, 8, 8);
    CSkinImage image(QStringLiteral("strip.bmp"), 2, CLR_NONE);
    // Reload returns 1 when the bitmap loads.
    EXPECT_EQ(image.Reload(), 1);
    // Unload drops the pixels but keeps the name and frame count, so the second Reload succeeds
    // and the size comes back unchanged.
    image.Unload();
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.m_frameCount, 2u);
    EXPECT_EQ(image.Reload(), 1);
    SIZE size;
    ASSERT_TRUE(image.GetSize(&size));
    EXPECT_EQ(size, (SIZE{8, 8}));
}

// The generated skin, as the two main windows store it.

struct SkinCase {
    // id is the resource manager key, frameSize is what GetSize must report (one frame for a
    // strip), and frames is the expected m_frameCount, 0 for a plain picture.
    int id;
    SIZE frameSize;
    unsigned frames;
};

const SkinCase kSkinCases[] = {
    {SKINIMG_BACKGROUND, {1021, 645}, 0},
    {SKINIMG_CLOSE, {35, 33}, 3},
    {SKINIMG_MINIMIZE, {31, 33}, 3},
    {SKINIMG_MAXIMIZE, {32, 33}, 3},
    {SKINIMG_THUMB, {13, 13}, 1},
    {SKINIMG_PROGRESS, {595, 8}, 1},
    {SKINIMG_FRONT, {646, 363}, 0},
    {SKINIMG_REAR, {326, 246}, 0},
    {SKINIMG_PANEL, {326, 61}, 0},
    {SKINIMG_DEFAULT_MODEL, {452, 44}, 0},
    {SKINIMG_STRETCH_BG, {1, 645}, 0},
    {SKINIMG_CONTROLPANEL, {656, 90}, 0},
    {SKINIMG_INFORMATION, {167, 29}, 2},
    {SKINIMG_RECORD, {167, 29}, 2},
    {SKINIMG_CLOCK, {57, 47}, 3},
    {SKINIMG_OPEN, {56, 47}, 3},
    {SKINIMG_SNAPSHOT, {54, 47}, 3},
    {SKINIMG_CONFIGURATION, {54, 47}, 3},
    {SKINIMG_FULLSCREEN, {39, 33}, 3},
    {SKINIMG_REWIND, {23, 26}, 3},
    {SKINIMG_PLAY, {23, 26}, 3},
    {SKINIMG_PAUSE, {23, 26}, 3},
    {SKINIMG_SWAP, {39, 33}, 3},
    {SKINIMG_FASTFORWARD, {23, 26}, 3},
    {SKINIMG_SPEEDUP, {16, 20}, 3},
    {SKINIMG_SPEEDDOWN, {16, 20}, 3},
};

class GeneratedSkinTest : public ::testing::Test {
protected:
    // The resource manager's images are cleared before and after, so each test starts empty and
    // leaves nothing behind for others.
    void SetUp() override { GetResourceManager()->Clear(); }
    void TearDown() override { GetResourceManager()->Clear(); }

    static SkinLoadOptions NoCatalog()
    {
        SkinLoadOptions options;
        // Catalog lookup points at a folder that is not expected to exist, so only the built-in
        // skin is loaded.
        options.catalogFolders = {QStringLiteral("/nonexistent-tavo-catalogs")};
        return options;
    }
};

TEST_F(GeneratedSkinTest, EveryImageLoadsAtItsLayoutSize)
{
    // No fixture changes the folder here, so the images come from the Qt resource path.
    ASSERT_EQ(CSkinImage::ResourceFolder(), QStringLiteral(":/skin"));
    for (int family : {SkinFamilyAvi, SkinFamilyMp4}) {
        // The manager is cleared for each family, so an image loaded for the first family cannot
        // satisfy the check for the second.
        GetResourceManager()->Clear();
        LoadSkinResourcesForFamily(family, 1, NoCatalog());
        for (const SkinCase& c : kSkinCases) {
            SCOPED_TRACE(testing::Message() << "family " << family << " image " << c.id);
            CSkinImage* image = GetResourceManager()->GetImage(c.id);
            ASSERT_NE(image, nullptr);
            SIZE size;
            ASSERT_TRUE(image->GetSize(&size));
            EXPECT_EQ(size, c.frameSize);
            EXPECT_EQ(image->m_frameCount, c.frames);
        }
        // Each id from SKINIMG_MODEL_FIRST through 27 must load at 452×44, the same size as
        // SKINIMG_DEFAULT_MODEL.
        for (int id = SKINIMG_MODEL_FIRST; id <= 27; ++id) {
            SIZE size;
            ASSERT_TRUE(GetResourceManager()->GetImage(id)->GetSize(&size)) << id;
            EXPECT_EQ(size, (SIZE{452, 44})) << id;
        }
        // The zoom, model and print buttons of each family.
        const std::vector<std::pair<int, SIZE>> own = family == SkinFamilyAvi
            ? std::vector<std::pair<int, SIZE>>{{1104, {54, 47}}, {1301, {16, 20}}, {1302, {16, 20}}, {1303, {39, 33}}}
            : std::vector<std::pair<int, SIZE>>{{1301, {39, 33}}, {1302, {39, 33}}};
        for (const auto& [id, frame] : own) {
            SIZE size;
            ASSERT_TRUE(GetResourceManager()->GetImage(id)->GetSize(&size)) << id;
            EXPECT_EQ(size, frame) << id;
        }
    }
}

TEST_F(GeneratedSkinTest, BackgroundBandIsTheControlPanelPicture)
{
    // The track bars copy their backgrounds out of the control panel picture, so the band
    // of the window background must be that picture, pixel for pixel.
    const std::pair<const char*, const char*> pairs[] = {
        {":/skin/background.bmp", ":/skin/controlpanel.bmp"},
        {":/skin/backgroundA7.bmp", ":/skin/controlpanelA7.bmp"},
    };
    for (const auto& [backgroundName, bandName] : pairs) {
        const QImage background(QString::fromLatin1(backgroundName));
        const QImage band(QString::fromLatin1(bandName));
        ASSERT_FALSE(background.isNull());
        ASSERT_FALSE(band.isNull());
        // The band is 656×90, the SKINIMG_CONTROLPANEL size, copied from (10, 555); 555 + 90 =
        // 645, so it ends at the background's bottom edge. Both sides are converted to one format,
        // so that only the pixels are compared.
        EXPECT_EQ(background.copy(10, 555, 656, 90).convertToFormat(QImage::Format_RGB32),
            band.convertToFormat(QImage::Format_RGB32))
            << backgroundName;
    }
}

TEST_F(GeneratedSkinTest, ThumbHasTransparentCornersAndASolidCentre)
{
    const QImage thumb(QStringLiteral(":/skin/thumb.bmp"));
    ASSERT_EQ(thumb.size(), QSize(13, 13));
    // The corners hold the magenta used as the thumb's transparent colour, as in
    // TransparentColourIsNotDrawn. The centre must differ, or the whole thumb would vanish when
    // drawn.
    EXPECT_EQ(thumb.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_EQ(thumb.pixelColor(12, 12), QColor(255, 0, 255));
    EXPECT_NE(thumb.pixelColor(6, 6), QColor(255, 0, 255));
}

TEST_F(GeneratedSkinTest, KindPicturesAndIconsExist)
{
    EXPECT_EQ(QImage(QStringLiteral(":/bitmap/161.bmp")).size(), QSize(318, 16));
    EXPECT_EQ(QImage(QStringLiteral(":/bitmap/162.bmp")).size(), QSize(530, 16));
    const QIcon app = LoadIconResource(128);
    ASSERT_FALSE(app.isNull());
    EXPECT_TRUE(app.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(app.availableSizes().contains(QSize(256, 256)));
    for (int id : {135, 136}) {
        const QIcon cell = LoadIconResource(id);
        ASSERT_FALSE(cell.isNull()) << id;
        EXPECT_EQ(cell.availableSizes(), QList<QSize>{QSize(16, 16)}) << id;
    }
    // An id with no icon yields a null QIcon rather than an error.
    EXPECT_TRUE(LoadIconResource(129).isNull());
}

} // namespace
