// The converted pictures a video output writes again: a picture the panel still holds is
// never written over, one it let go is written in place.

#include "playback/ImagePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Takes a picture of size and fills it with value, as a conversion would.
QImage Convert(CImagePool& pool, const QSize& size, std::uint8_t value)
{
    std::uint8_t* bits = nullptr;
    QImage image = pool.Take(size, &bits);
    EXPECT_NE(bits, nullptr);
    if (bits)
        std::memset(bits, value, std::size_t(image.sizeInBytes()));
    return image;
}

bool FilledWith(const QImage& image, std::uint8_t value)
{
    const uchar* bits = image.constBits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
        if (bits[i] != value)
            return false;
    return true;
}

TEST(ImagePool, APictureLetGoIsWrittenAgainInPlace)
{
    CImagePool pool(3);
    const QSize size(64, 36);
    const uchar* first = Convert(pool, size, 1).constBits(); // shown and let go at once
    const QImage second = Convert(pool, size, 2);
    EXPECT_EQ(second.constBits(), first);
    EXPECT_EQ(second.size(), size);
    EXPECT_EQ(second.format(), QImage::Format_RGB32);

    // At another size (the panel was resized) a picture of that size.
    EXPECT_EQ(Convert(pool, QSize(32, 18), 3).size(), QSize(32, 18));
}

TEST(ImagePool, APictureStillHeldIsNeverWrittenOver)
{
    // The panel holds more pictures than the pool keeps: those it holds stay as they were,
    // the pool's own let go or not.
    CImagePool pool(2);
    const QSize size(64, 36);
    std::vector<QImage> held;
    for (std::uint8_t value = 1; value <= 4; ++value)
        held.push_back(Convert(pool, size, value));
    for (std::size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(FilledWith(held[i], std::uint8_t(i + 1)));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(held[i].constBits(), held[j].constBits());
    }

    // Let go, the pool's pictures (the newest two) are written again rather than new ones made.
    const uchar* kept[] = {held[2].constBits(), held[3].constBits()};
    held.clear();
    const QImage again[] = {Convert(pool, size, 5), Convert(pool, size, 6)};
    EXPECT_EQ(again[0].constBits(), kept[0]);
    EXPECT_EQ(again[1].constBits(), kept[1]);
    EXPECT_TRUE(FilledWith(again[0], 5));
}

} // namespace
