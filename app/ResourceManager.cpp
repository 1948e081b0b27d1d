#include "app/ResourceManager.h"

#include "app/LanguageCatalog.h"
#include "app/SkinImage.h"
#include "app/StringTable.h"
#include "platform/RecorderModels.h"
#include "platform/ui/CjkTextFallback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QtEndian>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct SkinImageEntry {
    int id;
    const char* older; // bitmap of the older-family window
    const char* newer; // bitmap of the newer-family window; nullptr = not loaded there
    unsigned frames;
    COLORREF transparent;
};

constexpr COLORREF kMagenta = 0xFF00FF;

// In load order; the model pictures (SKINIMG_MODEL_FIRST on, one per recorder model in the
// order of RecorderModels) come between the two parts.
constexpr SkinImageEntry kSkinImagesBeforeModels[] = {
    {SKINIMG_BACKGROUND, "background.bmp", "backgroundA7.bmp", 0, CLR_NONE},
    {SKINIMG_CLOSE, "close.bmp", "close.bmp", 3, CLR_NONE},
    {SKINIMG_MINIMIZE, "minimize.bmp", "minimize.bmp", 3, CLR_NONE},
    {SKINIMG_MAXIMIZE, "maximize.bmp", "maximize.bmp", 3, CLR_NONE},
    {SKINIMG_THUMB, "thumb.bmp", "thumb.bmp", 1, kMagenta},
    {SKINIMG_PROGRESS, "progress.bmp", "progress.bmp", 1, CLR_NONE},
    {SKINIMG_FRONT, "front.bmp", "front.bmp", 0, CLR_NONE},
    {SKINIMG_REAR, "rear.bmp", "rear.bmp", 0, CLR_NONE},
    {SKINIMG_PANEL, "panel.bmp", "panel.bmp", 0, CLR_NONE},
    {SKINIMG_DEFAULT_MODEL, "k210.bmp", "k210.bmp", 0, CLR_NONE},
    {SKINIMG_STRETCH_BG, "stretch_bg.bmp", "stretch_bg.bmp", 0, CLR_NONE},
    {SKINIMG_CONTROLPANEL, "controlpanel.bmp", "controlpanelA7.bmp", 0, CLR_NONE},
};
constexpr SkinImageEntry kSkinImagesAfterModels[] = {
    {SKINIMG_INFORMATION, "information.bmp", "information.bmp", 2, CLR_NONE},
    {SKINIMG_RECORD, "record.bmp", "record.bmp", 2, CLR_NONE},
    {SKINIMG_CLOCK, "clock.bmp", "clock.bmp", 3, CLR_NONE},
    {SKINIMG_OPEN, "open.bmp", "open.bmp", 3, CLR_NONE},
    {SKINIMG_SNAPSHOT, "snapshot.bmp", "snapshot.bmp", 3, CLR_NONE},
    {SKINIMG_CONFIGURATION, "configuration.bmp", "configuration.bmp", 3, CLR_NONE},
    {SKINIMG_PRINT, "print.bmp", nullptr, 3, CLR_NONE},
    {SKINIMG_FULLSCREEN, "fullscreen.bmp", "fullscreen.bmp", 3, CLR_NONE},
    {SKINIMG_REWIND, "rewind.bmp", "rewind.bmp", 3, CLR_NONE},
    {SKINIMG_PLAY, "play.bmp", "play.bmp", 3, CLR_NONE},
    {SKINIMG_PAUSE, "pause.bmp", "pause.bmp", 3, CLR_NONE},
    {SKINIMG_SWAP, "swap.bmp", "swap.bmp", 3, CLR_NONE},
    {SKINIMG_FASTFORWARD, "fastforward.bmp", "fastforward.bmp", 3, CLR_NONE},
    {SKINIMG_SPEEDUP, "speedplus.bmp", "speedplus.bmp", 3, CLR_NONE},
    {SKINIMG_SPEEDDOWN, "speedminus.bmp", "speedminus.bmp", 3, CLR_NONE},
    {SKINIMG_ZOOMIN, "zoomin.bmp", "magnify.bmp", 3, CLR_NONE},
    {SKINIMG_ZOOMOUT, "zoomout.bmp", "model.bmp", 3, CLR_NONE},
    {SKINIMG_MODEL, "model.bmp", nullptr, 3, CLR_NONE},
};

const std::vector<SkinImageEntry>& SkinImages()
{
    static const std::vector<SkinImageEntry> images = [] {
        std::vector<SkinImageEntry> all(std::begin(kSkinImagesBeforeModels), std::end(kSkinImagesBeforeModels));
        int id = SKINIMG_MODEL_FIRST;
        for (const RecorderModelInfo& model : RecorderModels())
            all.push_back({id++, model.skinPicture, model.skinPicture, 0, CLR_NONE});
        all.insert(all.end(), std::begin(kSkinImagesAfterModels), std::end(kSkinImagesAfterModels));
        return all;
    }();
    return images;
}

struct IdBlock {
    int first;
    int last;
};

// Text ids loaded by both windows, in ascending blocks (300 is never loaded); 12007-12016 are
// the messages of copying, snapshots and printing, 12020-12021 those of a copy refused and of
// a card gone before a save, 12022-12023 the notices of a recording that cannot be played and
// of a card that does not answer, 12024 the Configuration command's request to choose a model
// first, 12025 the notice of a front recording that cannot be played beside its rear one,
// 12026 that of a front recording that ended before its rear one, 12027 that of a rear
// recording that cannot be played beside its front one, 12028 a copy's notice of a destination
// that does not answer, 12029-12031 the notices of a save the card holds and of how it ended,
// 12032 that of a save kept back behind it.
constexpr IdBlock kCommonBlocksLow[] = {
    {239, 299}, {301, 380}, {12000, 12006}, {12007, 12016}, {12020, 12032}, {13100, 13129}, {14100, 14140},
    {15100, 15133}, {15200, 15252}, {15300, 15317},
};
constexpr IdBlock kOlderBlocks[] = {{15400, 15417}, {15419, 15434}};
constexpr IdBlock kNewerBlocks[] = {{15400, 15448}};
constexpr IdBlock kCommonBlocksHigh[] = {{15500, 15532}, {15600, 15635}};
// Column and label texts that both windows load a second time after the blocks; the newer
// window repeats the speed column once more.
constexpr IdBlock kRepeatedBlocks[] = {{243, 253}, {318, 321}, {326, 351}};
constexpr int kNewerExtraRepeat = 253;

template <std::size_t N>
void appendBlocks(std::vector<int>& ids, const IdBlock (&blocks)[N])
{
    for (const IdBlock& block : blocks) {
        for (int id = block.first; id <= block.last; ++id)
            ids.push_back(id);
    }
}

// Where Debian's fonts-wine keeps its Tahoma, outside fontconfig's folders.
constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

QFont* makeFont(const QString& face, int pixelSize, int weight, bool italic, bool underline,
    bool strikeOut, int quality)
{
    auto* font = new QFont(face);
    if (pixelSize > 0)
        font->setPixelSize(pixelSize);
    // Weight 0 means "don't care": the face's regular weight.
    if (weight > 0)
        font->setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font->setItalic(italic);
    font->setUnderline(underline);
    font->setStrikeOut(strikeOut);
    if (quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY)
        font->setStyleStrategy(QFont::PreferAntialias);
    return font;
}

int screenDpiY()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    }
    return 96;
}

// A face's cell height (ascent + descent) per em as Windows measures it for a LOGFONT height:
// from the font's own Windows ascent and descent (OS/2 table), which fontconfig's metrics do
// not always give (the Wine Tahoma reports a shorter ascent, which made fonts 2 pixels too
// big). Other fonts use the metrics Qt reports.
qreal cellPerEm(const QFont& probe)
{
    const QRawFont raw = QRawFont::fromFont(probe);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    if (os2.size() >= 78 && head.size() >= 20) {
        const auto* os2Bytes = reinterpret_cast<const uchar*>(os2.constData());
        const int unitsPerEm = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(head.constData()) + 18);
        const int winAscent = qFromBigEndian<quint16>(os2Bytes + 74);
        const int winDescent = qFromBigEndian<quint16>(os2Bytes + 76);
        if (unitsPerEm > 0 && winAscent + winDescent > 0)
            return qreal(winAscent + winDescent) / unitsPerEm;
    }
    const QFontMetricsF metrics(probe);
    return (metrics.ascent() + metrics.descent()) / probe.pixelSize();
}

// The em size whose cell (ascent + descent) is the given height: a positive LOGFONT height
// is the cell height, a negative one the character height.
int emPixelsForCellHeight(const QString& face, int cellHeight)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return cellHeight;
    QFont probe(face);
    probe.setPixelSize(1000);
    const qreal cell = cellPerEm(probe);
    if (cell <= 0)
        return cellHeight;
    return std::max(1, qRound(cellHeight / cell));
}

void releaseStoreAtExit()
{
    // Fonts and pixmaps must go before the application object that they belong to.
    GetResourceManager()->Clear();
}

} // namespace

CResourceManager::CResourceManager() = default;
CResourceManager::~CResourceManager() = default;

QFont* CResourceManager::GetFont(int key)
{
    return m_fonts[key].get();
}

CSkinImage* CResourceManager::GetImage(int id)
{
    return m_images[id].get();
}

const QString& CResourceManager::GetText(int id)
{
    return m_texts[id];
}

void CResourceManager::SetFont(int key, QFont* font)
{
    auto& slot = m_fonts[key];
    if (slot.get() != font)
        slot.reset(font);
}

void CResourceManager::SetImage(int id, CSkinImage* image)
{
    auto& slot = m_images[id];
    if (slot.get() != image)
        slot.reset(image);
}

void CResourceManager::SetText(int id, const QString& text)
{
    m_texts[id] = text;
}

void CResourceManager::Clear()
{
    m_fonts.clear();
    m_images.clear();
    m_texts.clear();
}

CResourceManager* GetResourceManager()
{
    static CResourceManager manager;
    static const bool hooked = [] {
        qAddPostRoutine(releaseStoreAtExit);
        return true;
    }();
    (void)hooked;
    // Every window reads the store before it draws text, so the face "Tahoma" is made
    // available here, once there is a GUI application to register it with.
    EnsureSkinFontFace();
    return &manager;
}

const QString& GetText(int id)
{
    return GetResourceManager()->GetText(id);
}

QFont* GetFont(int key)
{
    return GetResourceManager()->GetFont(key);
}

CSkinImage* GetImage(int id)
{
    return GetResourceManager()->GetImage(id);
}

CSkinImage* CreateSkinImage(const QString& bitmapName, unsigned frameCount, COLORREF transparent)
{
    return new CSkinImage(bitmapName, frameCount, transparent);
}

bool EnsureSkinFontFace()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    static bool checked = false;
    static bool available = false;
    if (checked)
        return available;
    checked = true;
    const QString face = QStringLiteral("Tahoma");
    available = QFontDatabase::families().contains(face, Qt::CaseInsensitive);
    if (!available) {
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(kWineFontFolder) + QLatin1Char('/') + QLatin1String(file));
        available = QFontDatabase::families().contains(face, Qt::CaseInsensitive);
    }
    if (available)
        PreferCompactCjkFallback();
    return available;
}

QFont* CreateSkinFont(const QString& face, int height, int /*width*/, int quality, int weight,
    unsigned char italic, unsigned char underline, unsigned char strikeOut, int /*escapement*/,
    int /*orientation*/, unsigned char /*outPrecision*/, unsigned char /*clipPrecision*/,
    unsigned char /*pitchAndFamily*/, unsigned char /*charSet*/)
{
    EnsureSkinFontFace();
    int pixelSize = 0;
    if (height < 0)
        pixelSize = -height;
    else if (height > 0)
        pixelSize = emPixelsForCellHeight(face, height);
    return makeFont(face, pixelSize, weight, italic != 0, underline != 0, strikeOut != 0, quality);
}

QFont* CreateSkinPointFont(const QString& face, int tenthsOfPoint, bool bold, bool italic)
{
    EnsureSkinFontFace();
    // MulDiv(LOGPIXELSY, tenths, 720), rounded half away from zero.
    const long long product = static_cast<long long>(screenDpiY()) * tenthsOfPoint;
    const int pixels = static_cast<int>((std::llabs(product) + 360) / 720);
    return makeFont(face, pixels, bold ? FW_BOLD : FW_DONTCARE, italic, false, false, DEFAULT_QUALITY);
}

QIcon LoadIconResource(int id)
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icon"));
    const QStringList files = folder.entryList({QStringLiteral("%1-*.png").arg(id)}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        icon.addFile(folder.filePath(file));
    return icon;
}

std::vector<int> SkinTextIds(int family)
{
    std::vector<int> ids;
    ids.reserve(484);
    appendBlocks(ids, kCommonBlocksLow);
    if (family == SkinFamilyMp4)
        appendBlocks(ids, kNewerBlocks);
    else
        appendBlocks(ids, kOlderBlocks);
    appendBlocks(ids, kCommonBlocksHigh);
    appendBlocks(ids, kRepeatedBlocks);
    if (family == SkinFamilyMp4)
        ids.push_back(kNewerExtraRepeat);
    return ids;
}

QString SkinBitmapName(int family, int id)
{
    for (const SkinImageEntry& entry : SkinImages()) {
        if (entry.id != id)
            continue;
        const char* name = family == SkinFamilyMp4 ? entry.newer : entry.older;
        return name ? QString::fromLatin1(name) : QString();
    }
    return QString();
}

bool LoadSkinResourcesForFamily(int family, int language, const SkinLoadOptions& options)
{
    CResourceManager* store = GetResourceManager();

    for (const SkinImageEntry& entry : SkinImages()) {
        const char* name = family == SkinFamilyMp4 ? entry.newer : entry.older;
        if (name)
            store->SetImage(entry.id, CreateSkinImage(QString::fromLatin1(name), entry.frames, entry.transparent));
    }

    const QString face = QStringLiteral("Tahoma");
    store->SetFont(SKINFONT_DEFAULT, CreateSkinFont(face, 14, 0, CLEARTYPE_QUALITY, 0, 0, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET));
    store->SetFont(SKINFONT_LARGE, CreateSkinFont(face, 17, 0, CLEARTYPE_QUALITY, 0, 0, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET));
    store->SetFont(SKINFONT_PT10, CreateSkinPointFont(face, 100, false, false));
    store->SetFont(SKINFONT_PT15, CreateSkinPointFont(face, 150, false, false));
    store->SetFont(SKINFONT_PT16, CreateSkinPointFont(face, 160, false, false));

    const std::vector<int> ids = SkinTextIds(family);

    // The catalog is found by full path only (never through the working directory).
    CLanguageCatalog catalog;
    const QString fileName = CLanguageCatalog::FileNameForLanguage(language);
    bool catalogLoaded = false;
    if (!fileName.isEmpty()) {
        const QStringList folders = options.catalogFolders.isEmpty() ? CLanguageCatalog::DefaultFolders() : options.catalogFolders;
        catalogLoaded = catalog.Load(CLanguageCatalog::Find(fileName, folders));
    }

    if (catalogLoaded) {
        for (int id : ids) {
            const QString text = catalog.Text(id).left(kMaxUiTextLength);
            if (options.pauseAfterText)
                options.pauseAfterText();
            else
                QThread::msleep(4);
            store->SetText(id, text);
        }
    } else {
        const StringCopy copy = SystemStringCopy();
        for (int id : ids)
            store->SetText(id, LoadOwnString(id, copy).left(kMaxUiTextLength));
    }
    return catalogLoaded;
}
