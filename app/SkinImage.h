#pragma once
// One skin bitmap of the main windows: either a whole picture (backgrounds, the control panel,
// the idle video pictures, the model pictures) or a horizontal strip of equal frames (the
// states of a skin button, the track bar's thumb). The bitmap is loaded the first time it is
// measured or drawn, and loaded again whenever it is found missing.

#include "platform/Win32Types.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

class QPainter;

// No transparent colour.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

class CSkinImage {
public:
    CSkinImage(const QString& name = QString(), unsigned frameCount = 0, COLORREF transparent = CLR_NONE);
    virtual ~CSkinImage();

    CSkinImage(const CSkinImage&) = delete;
    CSkinImage& operator=(const CSkinImage&) = delete;

    // Loads the named bitmap: 1 loaded, 0 failed (missing, unreadable or empty bitmap).
    int Load(const QString& name, unsigned frameCount, COLORREF transparent);
    // Load with the stored name, frame count and colour; 0 when no name is stored.
    int Reload();
    // True when nothing usable is loaded.
    bool IsNull() const;
    // Loads first when nothing is loaded; false (size untouched) when that load fails.
    bool GetSize(SIZE* size);
    // Draws at (x, y) unscaled: the given frame of a strip, the whole bitmap of a plain image.
    void Draw(QPainter* dc, int x, int y, int frame);
    // frame != 0: that frame of a strip, unscaled; frame 0: the plain bitmap stretched into
    // the rectangle.
    void StretchDraw(QPainter* dc, int x, int y, int width, int height, int frame);
    void Unload();

    // The loaded plain bitmap (null for a strip or while not loaded). The track bar copies
    // its background out of the control panel picture through it.
    const QPixmap& Bitmap() const { return m_bitmap; }
    // One loaded frame of a strip with its transparent pixels cleared (null when absent).
    QPixmap Frame(int index) const;
    const QString& Name() const { return m_name; }
    COLORREF TransparentColor() const { return m_transparent; }

    // Folder of the bitmap resources, ":/skin" unless a caller (a test) points elsewhere.
    static void SetResourceFolder(const QString& folder);
    static QString ResourceFolder();

    // Read directly by the skin buttons (a 3-frame strip has a hover frame).
    unsigned m_frameCount = 0;

private:
    QString m_name;
    SIZE m_frameSize;
    std::vector<QPixmap> m_imageList; // the frames of a strip; empty for a plain bitmap
    COLORREF m_transparent = CLR_NONE;
    QPixmap m_bitmap; // the plain bitmap; null for a strip
};
