#pragma once
// The file source of the older family's player. The AVI splitter asks for every chunk on its
// own, a few hundred small reads per second of recording, and on an SD card each read waits
// for the card's answer. This source serves the splitter's reads from blocks read ahead
// (CBlockReader), so the card sees a request per block.

#include <gst/gst.h>

#include <QString>

class CReadAheadSource {
public:
    // A new source element (floating, as the element factories give them) that reads the file
    // at path once it starts; null when the element cannot be made.
    static GstElement* Make(const QString& path);
};
