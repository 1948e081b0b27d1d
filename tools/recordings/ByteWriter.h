#pragma once
// Little helpers that append fixed-width integers to a byte array in either byte order.
// The recorder's own records are little-endian (RIFF/AVI and its telemetry records); the
// MP4 box structure is big-endian.

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace recordings {

inline void AppendLe16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

inline void AppendLe32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xFF));
}

inline void AppendBe16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

inline void AppendBe32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

inline void AppendBe64(QByteArray& out, std::uint64_t v)
{
    AppendBe32(out, std::uint32_t(v >> 32));
    AppendBe32(out, std::uint32_t(v));
}

// Four-character code, exactly four bytes (shorter codes are padded with blanks).
inline void AppendFourcc(QByteArray& out, const char* code)
{
    char buf[4] = {' ', ' ', ' ', ' '};
    std::memcpy(buf, code, std::min<std::size_t>(4, std::strlen(code)));
    out.append(buf, 4);
}

inline void PutLe32(QByteArray& out, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void PutBe32(QByteArray& out, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Writes the bytes of a trivially copyable value (host order is little-endian on every
// machine we build for, as it was on the recorder).
template <typename T>
void PutRaw(QByteArray& out, qsizetype at, const T& value)
{
    std::memcpy(out.data() + at, &value, sizeof value);
}

} // namespace recordings
