#pragma once
// The pictures a video output converts for its panel, kept to be written again. A converted
// picture is as large as its place on the panel (a megabyte and more), and one comes for
// every frame of each view: made afresh each time, every one would be mapped from the system
// and unmapped again (the program has the allocator map large blocks on their own, see
// TuneMemoryAllocator), paying for its pages each frame. A picture only the pool still holds
// (the panel has let it go) is written again in place: its pixels are reached while it is
// not shared, so nothing is copied, and no one else can take it before the new picture is in
// it.
//
// One thread at a time; the pictures handed out may go to any thread.

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

class CImagePool {
public:
    // capacity: the pictures kept; beyond it, the oldest kept is let go for a new one.
    explicit CImagePool(std::size_t capacity) : m_capacity(capacity) {}

    // An RGB32 image of size, and in bits its pixels, to be written before the image is
    // shared: one kept that nobody else holds, or a new one kept from now on. A null image
    // (and bits null) when there is no memory for it.
    QImage Take(const QSize& size, std::uint8_t** bits);

private:
    std::size_t m_capacity;
    std::vector<QImage> m_images;
};
