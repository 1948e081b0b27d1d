#pragma once
// The file source of the older family's player. The AVI splitter asks for every chunk on its
// own, a few hundred small reads per second of recording, and on an SD card each read waits
// for the card's answer. This source serves the splitter's reads from blocks read ahead
// (CCardBlockFile), so the card sees a request per block.
//
// A card that stops answering holds a read for as long as it likes, and the pipeline's stop
// and flushing seeks wait for the streaming thread that reads: so the file is opened and read
// on a thread of its own, and the base class's unlock abandons the call waiting there (the
// streaming thread's read comes back as flushing, no error); reads go on after unlock_stop.
//
// While the card holds a call (CCardWaitWatch: Held) the source says so as a source that
// buffers does, with a buffering message of 0 %, and of 100 % once the card answered: the
// player waits with the card should its pictures run out meanwhile (CPictureStarvation).
//
// A card that does not answer (it held the opening or a read until it was given up, or it is
// silent: CCardState) has not damaged the recording: the source posts an error of its own
// for it (TellsCardNotAnswering), apart from the read and open errors of a damaged file or
// card, so that the player can tell the user which it was.

#include "platform/CardAnswer.h"

#include <gst/gst.h>

#include <QString>

class CReadAheadSource {
public:
    // A new source element (floating, as the element factories give them) that reads the file
    // at path once it starts; null when the element cannot be made.
    static GstElement* Make(const QString& path);
    // The player abandons the recording: the source's opening and reads waiting on the card now,
    // and every later one, fail for good, as a read error (which ends every wait for the
    // recording's streams and pictures). Any thread.
    static void AbandonReads(GstElement* source);
    // The source's last start found no file to read at its path (nothing there, or no regular
    // file), as the card told it on the source's own thread.
    static bool FoundNoFile(GstElement* source);
    // How the card answered the source's last call (CCardBlockFile::LastAnswer); asked once
    // the source's threads are stopped.
    static CardAnswer LastAnswer(GstElement* source);
    // An error message a source posted because its card did not answer.
    static bool TellsCardNotAnswering(GstMessage* error);
};
