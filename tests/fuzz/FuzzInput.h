#pragma once
// How the telemetry fuzz targets turn libFuzzer's bytes into a recording. Byte 0 holds
// options; for AVI input with bit 0 set, the rest is a compact form in which the 12-byte
// RIFF header is followed directly by the bytes from offset 14136 on (the 'movi' size, the
// chunks and the index), so short inputs reach the index walk; the gap is zero-filled.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace fuzz_input {

constexpr qsizetype kAviHeaderSize = 12;
constexpr qsizetype kAviMoviSizeOffset = 14136;

inline bool Flag(const std::uint8_t* data, std::size_t size) { return size > 0 && (data[0] & 1) != 0; }

inline QByteArray Payload(const std::uint8_t* data, std::size_t size)
{
    return size > 0 ? QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)) : QByteArray();
}

// The AVI file that an input stands for.
inline QByteArray AviFile(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = Payload(data, size);
    if (!Flag(data, size) || bytes.size() <= kAviHeaderSize)
        return bytes;
    return bytes.left(kAviHeaderSize) + QByteArray(kAviMoviSizeOffset - kAviHeaderSize, '\0')
        + bytes.mid(kAviHeaderSize);
}

// The compact form of a full AVI file (the inverse of AviFile for files longer than 14136).
inline QByteArray CompactAvi(const QByteArray& file)
{
    return QByteArray(1, '\1') + file.left(kAviHeaderSize) + file.mid(kAviMoviSizeOffset);
}

} // namespace fuzz_input
