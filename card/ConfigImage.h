#pragma once
// A config.bin image: a fixed-size block of little-endian fields read from and written to the
// card whole. Fields are reached by byte offset (ConfigField.h) through typed accessors that
// never touch a byte outside the image; an access past the end reads 0 and writes nothing.

#include <QByteArray>

#include <cstdint>

constexpr std::uint16_t CONFIG_MAGIC = 0x5726;

class ConfigImage {
public:
    int Size() const { return static_cast<int>(m_bytes.size()); }
    int WordCount() const { return Size() / 4; }
    const QByteArray& Bytes() const { return m_bytes; }
    // Replaces the whole image; refused (image unchanged) unless bytes has exactly Size() bytes.
    bool SetBytes(const QByteArray& bytes);
    void Clear() { m_bytes.fill('\0'); }

    std::uint8_t U8(int offset) const;
    void SetU8(int offset, std::uint8_t value);
    std::uint16_t U16(int offset) const;
    void SetU16(int offset, std::uint16_t value);
    std::uint32_t U32(int offset) const;
    void SetU32(int offset, std::uint32_t value);
    float F32(int offset) const;
    void SetF32(int offset, float value);

    // The text of a zero-padded field of `width` bytes: up to its first zero byte, never
    // past the field.
    QByteArray Text(int offset, int width) const;
    // Clears the field, then copies at most `width` bytes of text into it (a text that fills
    // the field has no terminating zero).
    void SetText(int offset, int width, const QByteArray& text);
    QByteArray Raw(int offset, int width) const;
    void Fill(int offset, int width, std::uint8_t value);

    // The header.
    std::uint16_t Magic() const;
    void SetMagic(std::uint16_t value);
    std::uint16_t Checksum() const;
    void SetChecksum(std::uint16_t value);
    std::uint32_t ModelCode() const;
    void SetModelCode(std::uint32_t value);

    QByteArray PlateText() const;
    QByteArray WifiSsid() const;
    QByteArray WifiPassword() const;

    // XOR of the low halves of words 1 .. WordCount()-1; what ComputeConfigChecksum stores.
    std::uint16_t ExpectedChecksum() const;

protected:
    explicit ConfigImage(int size) : m_bytes(size, '\0') {}

private:
    bool InRange(int offset, int width) const { return offset >= 0 && width >= 0 && offset + width <= Size(); }

    QByteArray m_bytes;
};

// Stores the checksum of words 1 .. wordCount-1 at offset 2 (wordCount 107 or 125).
void ComputeConfigChecksum(ConfigImage& image, int wordCount);
