#pragma once
// The 12-byte header in front of the recorder's route and OBD logs. The records follow it
// directly, packed, little-endian.

#include <QtGlobal>
#include <cstdint>

struct LogFileHeader {
    static constexpr int Size = 12;

    std::uint32_t recordCount = 0;
    std::uint32_t reserved = 0;
    // The recorder keeps a second count; when it is set and smaller, the route log holds only
    // that many valid records.
    std::uint32_t secondCount = 0;

    // Reads the header from Size bytes.
    static LogFileHeader Parse(const uchar* bytes);

    // Records the header announces: the route logs honour the second count, the OBD logs do not.
    std::uint32_t RouteRecordCount() const;
    std::uint32_t ObdRecordCount() const { return recordCount; }
};
