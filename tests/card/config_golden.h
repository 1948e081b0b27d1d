/*
 * Holds a byte buffer of a given size and fill whose chained setters all end in U8: U16 writes its
 * low byte first and U32 its low half first, so every wider value lands little-endian whatever the
 * host order. F32 stores a float's raw bit pattern through U32. DescribeWordDifferences compares
 * such a buffer with an image four bytes at a time.
 */
#pragma once
// Expected config.bin bytes built by the tests themselves, field by field, from values typed
// in the tests (never from the routines under test).

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

struct GoldenField {
    int offset;
    std::uint32_t value;
};

class GoldenImage {
public:
    explicit GoldenImage(int size, char fill = '\0') : bytes(size, fill) {}

    GoldenImage& U8(int offset, std::uint8_t v)
    {
        bytes[offset] = static_cast<char>(v);
        return *this;
    }
    GoldenImage& U16(int offset, std::uint16_t v)
    {
        // 0x5726 puts 0x26 at the offset and 0x57 after it, the "2657" that opens the image hex
        // dump.
        U8(offset, v & 0xFF);
        return U8(offset + 1, v >> 8);
    }
    GoldenImage& U32(int offset, std::uint32_t v)
    {
        U16(offset, v & 0xFFFF);
        return U16(offset + 2, v >> 16);
    }
    GoldenImage& F32(int offset, float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(offset, bits);
    }
    GoldenImage& Words(std::initializer_list<GoldenField> fields)
    {
        for (const GoldenField& f : fields)
            U32(f.offset, f.value);
        return *this;
    }
    GoldenImage& Text(int offset, int width, const char* text)
    {
        // Zeroes the whole width before copying without a terminator, so a shorter text leaves
        // nothing of a longer one and an 8-character text fills an 8-byte field.
        for (int i = 0; i < width; ++i)
            bytes[offset + i] = '\0';
        std::memcpy(bytes.data() + offset, text, std::strlen(text));
        return *this;
    }
    GoldenImage& Fill(int offset, int width, char value)
    {
        for (int i = 0; i < width; ++i)
            bytes[offset + i] = value;
        return *this;
    }

    QByteArray bytes;
};

// "offset 244: expected 00000005 got 00000002" for every differing 32-bit word.
inline std::string DescribeWordDifferences(const QByteArray& expected, const QByteArray& actual)
{
    std::string out;
    if (expected.size() != actual.size())
        return "sizes differ: " + std::to_string(expected.size()) + " vs " + std::to_string(actual.size());
    // Runs only once the sizes match; a final chunk under four bytes is compared as the shorter
    // mid() of both sides.
    for (int i = 0; i < expected.size(); i += 4) {
        if (expected.mid(i, 4) == actual.mid(i, 4))
            continue;
        out += "offset " + std::to_string(i) + ": expected " + expected.mid(i, 4).toHex().toStdString() + " got "
            + actual.mid(i, 4).toHex().toStdString() + "\n";
    }
    return out;
}
