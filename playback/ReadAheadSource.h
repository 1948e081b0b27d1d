#pragma once
// The file source of the older family's player. The AVI splitter asks for every chunk on its
// own, a few hundred small reads per second of recording, and on an SD card each read waits
// for the card's answer. This source reads the file in large aligned blocks and serves the
// splitter's reads from the last few blocks read, so the card sees a request per block.

#include <gst/gst.h>

#include <QString>

#include <cstdint>

class CReadAheadSource {
public:
    static constexpr std::uint64_t kBlockSize = 512 * 1024;
    static constexpr int kBlocksKept = 4;

    // A new source element (floating, as the element factories give them) that reads the file
    // at path once it starts; null when the element cannot be made.
    static GstElement* Make(const QString& path);
};
