#include "playback/ImagePool.h"

QImage CImagePool::Take(const QSize& size, std::uint8_t** bits)
{
    QImage* kept = nullptr;
    for (QImage& image : m_images)
        if (image.size() == size && image.isDetached()) {
            kept = &image;
            break;
        }
    if (!kept) {
        if (m_images.size() >= m_capacity)
            m_images.erase(m_images.begin());
        kept = &m_images.emplace_back(size, QImage::Format_RGB32);
    }
    // Reached while only the pool holds it: bits() does not copy.
    *bits = kept->isNull() ? nullptr : kept->bits();
    return *kept;
}
