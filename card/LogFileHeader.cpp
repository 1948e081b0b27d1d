/*
 * Decodes the header's three little-endian 32-bit words and chooses the count the route logs
 * announce.
 */
#include "card/LogFileHeader.h"

#include <QtEndian>

LogFileHeader LogFileHeader::Parse(const uchar* bytes)
{
    LogFileHeader header;
    header.recordCount = qFromLittleEndian<quint32>(bytes);
    header.reserved = qFromLittleEndian<quint32>(bytes + 4);
    header.secondCount = qFromLittleEndian<quint32>(bytes + 8);
    return header;
}

std::uint32_t LogFileHeader::RouteRecordCount() const
{
    // With recordCount 500, secondCount 320 gives 320, while a secondCount of 0 or 600 gives 500.
    if (secondCount != 0 && secondCount < recordCount)
        return secondCount;
    return recordCount;
}
