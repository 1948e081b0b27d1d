/*
 * Loads a skin bitmap from the resource folder on demand and draws it, either whole or as one
 * frame of a horizontal strip cut into equal-width pixmaps with the transparent colour cleared.
 * m_frameCount decides whether m_bitmap or m_imageList holds the picture, and IsNull, Draw and
 * StretchDraw branch on that same member. Measuring or drawing an unloaded image calls Reload,
 * which repeats Load with the name given at construction, because Load itself never stores a name.
 */
#include "app/SkinImage.h"

#include <QPainter>

namespace {

// A function-local static, built on first use; SetResourceFolder changes it for every later Load
// and Reload of all images.
QString& resourceFolder()
{
    static QString folder = QStringLiteral(":/skin");
    return folder;
}

// The strip's frames keep their pixels, except those of the transparent colour, which
// become fully transparent so that drawing leaves the background there.
QImage maskedFrame(const QImage& strip, int x, int width, COLORREF transparent)
{
    // Converting to ARGB32 fixes the pixel layout that the scanline loop below reads as QRgb
    // values.
    QImage frame = strip.copy(x, 0, width, strip.height()).convertToFormat(QImage::Format_ARGB32);
    if (transparent == CLR_NONE)
        return frame;
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int i = 0; i < frame.width(); ++i) {
            // Only the RGB bits are compared, so the bitmap's own alpha does not matter; a match
            // becomes 0, fully transparent.
            if ((line[i] & 0x00FFFFFFu) == (key & 0x00FFFFFFu))
                line[i] = 0;
        }
    }
    return frame;
}

} // namespace

CSkinImage::CSkinImage(const QString& name, unsigned frameCount, COLORREF transparent)
    : m_frameCount(frameCount), m_name(name), m_transparent(transparent)
{
}

CSkinImage::~CSkinImage()
{
    Unload();
}

void CSkinImage::SetResourceFolder(const QString& folder)
{
    resourceFolder() = folder;
}

QString CSkinImage::ResourceFolder()
{
    return resourceFolder();
}

int CSkinImage::Load(const QString& name, unsigned frameCount, COLORREF transparent)
{
    // Unloading first means a failed load leaves IsNull true, so the next GetSize, Draw or
    // StretchDraw tries the file again.
    Unload();
    if (name.isEmpty())
        return 0;
    const QImage bitmap(resourceFolder() + QLatin1Char('/') + name);
    if (bitmap.isNull() || bitmap.width() < 1 || bitmap.height() < 1)
        return 0;

    // Stored only after the bitmap was read, so an unreadable file keeps the previous count and
    // colour for Reload.
    m_frameCount = frameCount;
    m_transparent = transparent;

    if (frameCount == 0) {
        m_bitmap = QPixmap::fromImage(bitmap);
        if (m_bitmap.isNull())
            return 0;
        m_frameSize = SIZE{bitmap.width(), bitmap.height()};
        return 1;
    }

    // The frames are cut at the truncated quotient; a remainder on the right is not part of
    // any frame.
    const int frameWidth = static_cast<int>(static_cast<unsigned>(bitmap.width()) / frameCount);
    // A bitmap narrower than the frame count, say 3 pixels for 5 frames, gives a frame width of 0
    // and fails.
    if (frameWidth < 1) {
        m_frameSize = SIZE{};
        return 0;
    }
    const int frames = bitmap.width() / frameWidth;
    m_imageList.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        m_imageList.push_back(QPixmap::fromImage(maskedFrame(bitmap, i * frameWidth, frameWidth, transparent)));
    m_frameSize = SIZE{frameWidth, bitmap.height()};
    return 1;
}

int CSkinImage::Reload()
{
    if (m_name.isEmpty())
        return 0;
    // Uses the name given to the constructor, since Load never replaces m_name.
    return Load(m_name, m_frameCount, m_transparent);
}

bool CSkinImage::IsNull() const
{
    // A strip whose cut failed has an empty list and a plain image a null pixmap; either counts as
    // nothing loaded.
    if (m_frameCount > 0)
        return m_imageList.empty();
    return m_bitmap.isNull();
}

bool CSkinImage::GetSize(SIZE* size)
{
    if (IsNull() && !Reload())
        return false;
    if (size)
        *size = m_frameSize;
    return true;
}

QPixmap CSkinImage::Frame(int index) const
{
    // Negative or past-the-end indices, and any index of a plain image, whose list is empty, give
    // a null pixmap.
    if (index < 0 || static_cast<std::size_t>(index) >= m_imageList.size())
        return QPixmap();
    return m_imageList[static_cast<std::size_t>(index)];
}

void CSkinImage::Draw(QPainter* dc, int x, int y, int frame)
{
    // Lazy load: each call on an unloaded image retries the file and draws nothing while that
    // keeps failing.
    if (IsNull() && !Reload())
        return;
    if (!dc)
        return;
    if (m_frameCount > 0) {
        const QPixmap image = Frame(frame);
        if (!image.isNull())
            dc->drawPixmap(x, y, image);
        return;
    }
    dc->drawPixmap(x, y, m_bitmap);
}

void CSkinImage::StretchDraw(QPainter* dc, int x, int y, int width, int height, int frame)
{
    if (IsNull() && !Reload())
        return;
    if (!dc)
        return;
    if (frame != 0) {
        // A plain image has no frames: nothing is drawn.
        const QPixmap image = Frame(frame);
        if (!image.isNull())
            dc->drawPixmap(x, y, image);
        return;
    }
    // A strip keeps no plain bitmap, so frame 0 of a strip draws nothing.
    if (m_bitmap.isNull())
        return;
    // The source rectangle is the whole bitmap, scaled into width x height at (x, y).
    dc->drawPixmap(QRect(x, y, width, height), m_bitmap, QRect(0, 0, m_frameSize.cx, m_frameSize.cy));
}

void CSkinImage::Unload()
{
    m_bitmap = QPixmap();
    m_imageList.clear();
    m_frameSize = SIZE{};
}
