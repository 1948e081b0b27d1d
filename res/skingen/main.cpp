// Draws the viewer's skin bitmaps, kind pictures and icons into a folder:
//   skingen <output folder>
// writes <output>/skin/<name>.bmp, <output>/bitmap/<id>.bmp and <output>/icon/<id>-<size>.png.

#include "WindowParts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Creates the folder first, then picks the format from the name: "thumb.bmp" is flattened to
// 24-bit RGB and written as BMP, while "128-16.png" keeps its alpha as PNG. Any failure is printed
// to stderr and returns false.
bool save(const QString& folder, const QString& name, const QImage& image)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(folder));
        return false;
    }
    const QString path = folder + QLatin1Char('/') + name;
    const bool bitmap = name.endsWith(QLatin1String(".bmp"));
    // Bitmaps are written as plain 24-bit pictures; icons keep their alpha channel.
    const QImage out = bitmap ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!out.save(path, bitmap ? "BMP" : "PNG")) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Does nothing when a Tahoma family is already known. Otherwise it loads the regular and bold
// files from the Wine fonts folder into this process only, so a later lookup by that family name
// can find them.
void registerTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return;
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
}

} // namespace

int main(int argc, char** argv)
{
    // Constructed before the argument check because QGuiApplication takes argc by reference and
    // removes the Qt options it recognizes. The count of 2 therefore applies to what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        // Exit codes are 2 for wrong usage, 1 when any file failed and 0 when all were written.
        return 2;
    }
    registerTahoma();
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString skinDir = out + QStringLiteral("/skin");
    // Results are combined with &= so that one failed file does not stop the rest from being
    // attempted.
    bool ok = true;

    // The older background is reused below for the stretch column, the readout panel and every
    // model picture. Both backgrounds go to drawButtons.
    const QImage older = skin::drawBackground(false);
    const QImage newer = skin::drawBackground(true);
    ok &= save(skinDir, QStringLiteral("background.bmp"), older);
    ok &= save(skinDir, QStringLiteral("backgroundA7.bmp"), newer);
    ok &= save(skinDir, QStringLiteral("controlpanel.bmp"), skin::drawControlPanel(false));
    ok &= save(skinDir, QStringLiteral("controlpanelA7.bmp"), skin::drawControlPanel(true));
    ok &= save(skinDir, QStringLiteral("stretch_bg.bmp"), skin::drawStretchBackground(older));
    ok &= save(skinDir, QStringLiteral("panel.bmp"), skin::drawReadoutPanel(older));
    // The idle pictures have fixed sizes: 646x363 for the front and 326x246 for the rear.
    ok &= save(skinDir, QStringLiteral("front.bmp"), skin::drawIdlePicture(646, 363, true));
    ok &= save(skinDir, QStringLiteral("rear.bmp"), skin::drawIdlePicture(326, 246, false));
    ok &= save(skinDir, QStringLiteral("thumb.bmp"), skin::drawThumb());
    ok &= save(skinDir, QStringLiteral("progress.bmp"), skin::drawProgress());

    // One picture per recorder model, in RecorderModel order.
    const struct {
        const char* file;
        const char* caption;
    } models[] = {
        {"k210", "K210 HX"}, {"k230", "K230 HX"}, {"k240", "K240 Twin"}, {"K240Max", "K240 Max"},
        {"k250", "K250"}, {"k220", "K220 PX"}, {"k260", "K260 PX"}, {"k270", "K270"}, {"k280", "K280"},
        {"k290", "K290"}, {"k310", "K310"}, {"k270M2", "K270 Mark 2"}, {"k270X", "K270 X"},
        {"k310M2", "K310 Mark 2"}, {"k300", "K300"},
    };
    for (const auto& model : models) {
        ok &= save(skinDir, QString::fromLatin1(model.file) + QStringLiteral(".bmp"),
            skin::drawModelPicture(older, QString::fromLatin1(model.caption)));
    }

    // std::map iterates in key order, so the strips are written sorted by name.
    for (const auto& [name, strip] : skin::drawButtons(older, newer))
        ok &= save(skinDir, name + QStringLiteral(".bmp"), strip);

    ok &= save(out + QStringLiteral("/bitmap"), QStringLiteral("161.bmp"), skin::drawKindStrip(false));
    ok &= save(out + QStringLiteral("/bitmap"), QStringLiteral("162.bmp"), skin::drawKindStrip(true));

    const QString iconDir = out + QStringLiteral("/icon");
    // The seven sizes give 128-16.png through 128-256.png.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok &= save(iconDir, QStringLiteral("128-%1.png").arg(size), skin::drawAppIcon(size));
    // Icon 135 is the active cell picture and 136 the inactive one, both at 16 pixels.
    ok &= save(iconDir, QStringLiteral("135-16.png"), skin::drawCellIcon(true));
    ok &= save(iconDir, QStringLiteral("136-16.png"), skin::drawCellIcon(false));
    return ok ? 0 : 1;
}
