/*
 * Holds a fixed-size byte block with bounds-checked little-endian accessors, layered as U8, then
 * U16, then U32, then F32, and computes the XOR checksum of the image's 32-bit words.
 */
#include "card/ConfigImage.h"

#include "card/ConfigField.h"

#include <bit>
#include <cstring>

bool ConfigImage::SetBytes(const QByteArray& bytes)
{
    // A buffer of the wrong length is refused, so the image size set at construction never
    // changes.
    if (bytes.size() != m_bytes.size())
        return false;
    m_bytes = bytes;
    return true;
}

std::uint8_t ConfigImage::U8(int offset) const
{
    return InRange(offset, 1) ? static_cast<std::uint8_t>(m_bytes[offset]) : 0;
}

void ConfigImage::SetU8(int offset, std::uint8_t value)
{
    if (InRange(offset, 1))
        m_bytes[offset] = static_cast<char>(value);
}

std::uint16_t ConfigImage::U16(int offset) const
{
    if (!InRange(offset, 2))
        return 0;
    // Bytes 0x26 then 0x57 read as 0x5726.
    return static_cast<std::uint16_t>(U8(offset) | (U8(offset + 1) << 8));
}

void ConfigImage::SetU16(int offset, std::uint16_t value)
{
    if (!InRange(offset, 2))
        return;
    SetU8(offset, value & 0xFF);
    SetU8(offset + 1, value >> 8);
}

std::uint32_t ConfigImage::U32(int offset) const
{
    if (!InRange(offset, 4))
        return 0;
    return static_cast<std::uint32_t>(U16(offset)) | (static_cast<std::uint32_t>(U16(offset + 2)) << 16);
}

void ConfigImage::SetU32(int offset, std::uint32_t value)
{
    if (!InRange(offset, 4))
        return;
    SetU16(offset, value & 0xFFFF);
    SetU16(offset + 2, value >> 16);
}

// Reinterprets the stored bits; an out-of-range read gives bits 0, which is 0.0f.
float ConfigImage::F32(int offset) const { return std::bit_cast<float>(U32(offset)); }

void ConfigImage::SetF32(int offset, float value) { SetU32(offset, std::bit_cast<std::uint32_t>(value)); }

QByteArray ConfigImage::Raw(int offset, int width) const
{
    return InRange(offset, width) ? m_bytes.mid(offset, width) : QByteArray();
}

QByteArray ConfigImage::Text(int offset, int width) const
{
    const QByteArray field = Raw(offset, width);
    // strnlen stops at the first zero byte or at the field's end; an out-of-range field is empty
    // and gives an empty text.
    const auto end = static_cast<int>(::strnlen(field.constData(), static_cast<std::size_t>(field.size())));
    return field.left(end);
}

void ConfigImage::SetText(int offset, int width, const QByteArray& text)
{
    if (!InRange(offset, width))
        return;
    // Clearing first zero-pads a short text. For example, 5 bytes in a 16-byte field leave 11
    // zeros.
    Fill(offset, width, 0);
    std::memcpy(m_bytes.data() + offset, text.constData(), static_cast<std::size_t>(qMin<int>(width, text.size())));
}

void ConfigImage::Fill(int offset, int width, std::uint8_t value)
{
    if (InRange(offset, width))
        std::memset(m_bytes.data() + offset, value, static_cast<std::size_t>(width));
}

std::uint16_t ConfigImage::Magic() const { return U16(ConfigField::Magic); }
void ConfigImage::SetMagic(std::uint16_t value) { SetU16(ConfigField::Magic, value); }
std::uint16_t ConfigImage::Checksum() const { return U16(ConfigField::Checksum); }
void ConfigImage::SetChecksum(std::uint16_t value) { SetU16(ConfigField::Checksum, value); }
std::uint32_t ConfigImage::ModelCode() const { return U32(ConfigField::ModelCode); }
void ConfigImage::SetModelCode(std::uint32_t value) { SetU32(ConfigField::ModelCode, value); }
QByteArray ConfigImage::PlateText() const { return Text(ConfigField::PlateText, ConfigField::PlateTextSize); }
QByteArray ConfigImage::WifiSsid() const { return Text(ConfigField::WifiSsid, ConfigField::WifiTextSize); }
QByteArray ConfigImage::WifiPassword() const { return Text(ConfigField::WifiPassword, ConfigField::WifiTextSize); }

std::uint16_t ConfigImage::ExpectedChecksum() const
{
    std::uint16_t sum = 0;
    // Starting at word 1 leaves out word 0, which holds the magic and the checksum itself; only
    // each word's low 16 bits count.
    for (int i = 1; i < WordCount(); ++i)
        sum ^= static_cast<std::uint16_t>(U32(4 * i) & 0xFFFF);
    return sum;
}

void ComputeConfigChecksum(ConfigImage& image, int wordCount)
{
    // With a word count that matches the image, the loop gives the same sum as ExpectedChecksum.
    // The 4*i+4 bound stops at the image's end, so 107 words on a 428-byte image cover bytes 4 to
    // 427.
    image.SetChecksum(0);
    std::uint16_t sum = 0;
    for (int i = 1; i < wordCount && 4 * i + 4 <= image.Size(); ++i)
        sum ^= static_cast<std::uint16_t>(image.U32(4 * i) & 0xFFFF);
    image.SetChecksum(sum);
}
