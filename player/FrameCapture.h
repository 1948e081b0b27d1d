#pragma once
// Snapshot and Print of the picture in the large place. A snapshot goes to a BMP file the
// user names (the older family's player writes it) or into a folder the user picks (the
// newer family's media library names the image); a print puts the picture on one page. A
// playing pair is paused while the dialog is open and resumed after it; a snapshot or print
// that fails is reported with why, and so is a card that does not answer or holds the save (the
// snapshot's file reaches its folder through CardFileCall::Replace, within
// CardTimeLimits::kCardFileWrite).

#include "FramePrinter.h"

#include "card/CardFileCall.h"

#include <QString>

#include <functional>

class CMediaPlayer;
class PairPlayback;
class PictureLayout;
class QWidget;

// Asks where a snapshot goes: a BMP file name (folder false) or a folder (folder true, the
// media library names the file); empty when the user cancelled.
using SnapshotTargetChooser = std::function<QString(QWidget* owner, bool folder)>;

class FrameCapture {
public:
    // intoFolder: the family's snapshots go into a folder. An empty chooser asks with the
    // file or folder dialog (both start where the program's file dialogs start); an empty
    // printerSetup with the print dialog.
    FrameCapture(QWidget& owner, PairPlayback& playback, const PictureLayout& pictures, bool intoFolder);
    void SetDialogs(SnapshotTargetChooser chooser, CFramePrinter::PrinterSetup printerSetup);

    // Snapshot (1006): while a recording is open (the newer family: not at its end), or its
    // rear plays on alone. Nothing while a pair opens: the picture shown is still the last
    // recording's.
    void Snapshot();
    // Print (1009): while a recording plays or is paused and shows a picture; nothing while a
    // pair opens.
    void Print();

private:
    QString ChooseSnapshotTarget();
    // Saves source's picture to target (a BMP file, or a folder when the family names the
    // image): how the save came out (when Failed, why).
    CardFileCall::Replaced SaveSnapshot(CMediaPlayer& source, const QString& target) const;
    // Tells the user how the snapshot's save to target came out, unless it was saved.
    void TellSaved(const QString& target, const CardFileCall::Replaced& saved);
    // The player whose picture is captured: the one in the large place, or the rear one that
    // plays on alone.
    CMediaPlayer* CapturedPlayer() const;

    QWidget& m_owner;
    PairPlayback& m_playback;
    const PictureLayout& m_pictures;
    const bool m_intoFolder;
    SnapshotTargetChooser m_chooseTarget;
    CFramePrinter m_framePrinter;
};
