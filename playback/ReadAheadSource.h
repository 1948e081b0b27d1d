#pragma once
// The file source of the older family's player. The AVI splitter asks for every chunk on its
// own, a few hundred small reads per second of recording, and on an SD card each read waits
// for the card's answer. This source serves the splitter's reads from the recording's
// read-ahead (CRecordingReadAhead), the one caller of the card for it: the streaming thread
// never waits inside a card call, only for bytes not read ahead yet, a wait that the base
// class's unlock (a flush or a stop of the pipeline) and the recording's stop end at once.
//
// How the card stands with the recording (CardWait, from the level read ahead) reaches the
// player as an element message of the source's (CardWaitOf), named by the recording the source
// was made for (RecordingOf): a wait told by a recording let go is never taken for the next
// one's, however late the player hears it. The player decides nothing of it.

#include "platform/CardAnswer.h"
#include "playback/RecordingReadAhead.h"

#include <gst/gst.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>

class CReadAheadSource {
public:
    // A new source element (floating, as the element factories give them) that starts reading
    // the file at path ahead at once; null when the element cannot be made. recording names
    // the recording in what the source tells. Once stop is requested (the player let the
    // recording go) its reads end for good, as a read error (which ends every wait for the
    // recording's streams and pictures), and nothing more is told.
    static GstElement* Make(const QString& path, std::uint64_t recording = 0, std::stop_token stop = {});
    // The recording's length, once known: what is read ahead follows its byte rate.
    static void SetLength(GstElement* source, std::int64_t ms);
    // The recording's first picture is shown and it is about to play (the read-ahead's start ends).
    static void FirstPictureShown(GstElement* source);
    // Read requests made of the card for the recording so far.
    static CRecordingReadAhead::Served Reads(GstElement* source);
    // How the card stands with the source's recording now (Answering before it started).
    static CardWait CardWaitNow(GstElement* source);
    // The card's wait a message of a source tells; none for any other message.
    static std::optional<CardWait> CardWaitOf(GstMessage* message);
    // The recording a source's message names (as its source was made), 0 for any other message.
    static std::uint64_t RecordingOf(GstMessage* message);
};
