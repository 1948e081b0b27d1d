#pragma once
// The process-wide store of UI texts, fonts and skin images. The main window fills it once
// while it initialises (LoadSkinResourcesForFamily); every other window reads it by key and
// only borrows what it holds. The store owns its fonts and images until the process ends.

#include "platform/Win32Types.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CSkinImage;

// Font keys.
enum SkinFontKey : int {
    SKINFONT_PT10 = 0,
    SKINFONT_PT15 = 1,
    SKINFONT_PT16 = 2,
    SKINFONT_DEFAULT = 100, // control font of the dialogs, pages and the recording list
    SKINFONT_LARGE = 101,
};

// Skin image ids.
enum SkinImageId : int {
    SKINIMG_BACKGROUND = 1,
    SKINIMG_CLOSE = 2,
    SKINIMG_MINIMIZE = 3,
    SKINIMG_MAXIMIZE = 4,
    SKINIMG_THUMB = 5,
    SKINIMG_PROGRESS = 6,
    SKINIMG_FRONT = 7,
    SKINIMG_REAR = 8,
    SKINIMG_PANEL = 9,
    SKINIMG_DEFAULT_MODEL = 10,
    SKINIMG_STRETCH_BG = 11,
    SKINIMG_CONTROLPANEL = 12,
    SKINIMG_MODEL_FIRST = 13, // ModelK210; the model pictures follow in RecorderModel order (13-27)
    SKINIMG_INFORMATION = 1001,
    SKINIMG_RECORD = 1002,
    SKINIMG_CLOCK = 1100,
    SKINIMG_OPEN = 1101,
    SKINIMG_SNAPSHOT = 1102,
    SKINIMG_CONFIGURATION = 1103,
    SKINIMG_PRINT = 1104,
    SKINIMG_FULLSCREEN = 1201,
    SKINIMG_REWIND = 1202,
    SKINIMG_PLAY = 1203,
    SKINIMG_PAUSE = 1204,
    SKINIMG_SWAP = 1205,
    SKINIMG_FASTFORWARD = 1206,
    SKINIMG_SPEEDUP = 1207,
    SKINIMG_SPEEDDOWN = 1208,
    SKINIMG_ZOOMIN = 1301,
    SKINIMG_ZOOMOUT = 1302,
    SKINIMG_MODEL = 1303,
};

// Which main window fills the store: 0 the older (AVI) family, 1 the newer (MP4) family.
enum SkinFamily : int {
    SkinFamilyAvi = 0,
    SkinFamilyMp4 = 1,
};

// Font weights and qualities as the Windows font calls take them.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int DEFAULT_QUALITY = 0;
constexpr int ANTIALIASED_QUALITY = 4;
constexpr int CLEARTYPE_QUALITY = 5;
constexpr unsigned char ANSI_CHARSET = 0;
constexpr unsigned char DEFAULT_CHARSET = 1;

class CResourceManager {
public:
    CResourceManager();
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // A key never stored reads as NULL (fonts, images) or an empty text, and leaves an
    // empty entry under that key.
    QFont* GetFont(int key);
    CSkinImage* GetImage(int id);
    const QString& GetText(int id);

    // The store takes ownership of fonts and images; a second store under a key replaces
    // (and releases) the entry.
    void SetFont(int key, QFont* font);
    void SetImage(int id, CSkinImage* image);
    void SetText(int id, const QString& text);

    // Number of entries, empty ones included (for the main windows' checks and the tests).
    std::size_t FontCount() const { return m_fonts.size(); }
    std::size_t ImageCount() const { return m_images.size(); }
    std::size_t TextCount() const { return m_texts.size(); }

    // Releases every entry. Only the tests use it, to start from an empty store.
    void Clear();

private:
    std::map<int, std::unique_ptr<QFont>> m_fonts;
    std::map<int, std::unique_ptr<CSkinImage>> m_images;
    std::map<int, QString> m_texts;
};

// The one store, constructed empty on the first call, destroyed when the process exits.
CResourceManager* GetResourceManager();

// Shorthands for GetResourceManager()->GetText / GetFont / GetImage.
const QString& GetText(int id);
QFont* GetFont(int key);
CSkinImage* GetImage(int id);

// A new skin image with these three values (nothing loaded yet); the caller owns it.
CSkinImage* CreateSkinImage(const QString& bitmapName, unsigned frameCount, COLORREF transparent);

// A font from the values of a LOGFONT (height in pixels: negative = character height,
// positive = cell height; 0 = default); the caller owns it.
QFont* CreateSkinFont(const QString& face, int height, int width, int quality, int weight,
    unsigned char italic, unsigned char underline, unsigned char strikeOut, int escapement,
    int orientation, unsigned char outPrecision, unsigned char clipPrecision,
    unsigned char pitchAndFamily, unsigned char charSet);

// A font of tenthsOfPoint / 10 points on the screen; the caller owns it.
QFont* CreateSkinPointFont(const QString& face, int tenthsOfPoint, bool bold, bool italic);

// Makes the face "Tahoma" usable: when fontconfig knows no such face, the metric-compatible
// Tahoma of the Wine fonts package is registered with the application. Needs a
// QGuiApplication; true when a face of that name is available afterwards. The first
// GetResourceManager call after the application object exists does it.
bool EnsureSkinFontFace();

// Icon resources of the program (128 the application, 135 and 136 the motion-area cells).
// A null icon when the id is not one of them.
QIcon LoadIconResource(int id);

// The UI text ids that a main window of the family loads, in load order, repeats included
// (468 for the older family, 484 for the newer).
std::vector<int> SkinTextIds(int family);

// Bitmap name of an image id in the family's store; empty when the family does not load it.
QString SkinBitmapName(int family, int id);

// What a fill may be told besides family and language; the defaults are the program's own
// behaviour, the tests replace them.
struct SkinLoadOptions {
    // Folders searched for the language catalog, in order; empty = beside the program, then
    // the install data folder.
    QStringList catalogFolders;
    // Run after each text taken from a language catalog; empty = a 4 ms pause.
    std::function<void()> pauseAfterText;
};

// Fills the store as the family's main window does at initialisation: images, fonts, then
// texts from the catalog of the language (0 Korean, 1 English, 2 Chinese) or, when there is
// none, from the program's own string table. Returns true when a catalog was used.
bool LoadSkinResourcesForFamily(int family, int language, const SkinLoadOptions& options = {});

// Longest text the store keeps; longer texts are cut.
constexpr int kMaxUiTextLength = 255;
