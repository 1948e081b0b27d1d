#include "FrameCapture.h"

#include "PairPlayback.h"
#include "PictureLayout.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QWidget>

namespace {
constexpr int kSnapshotFailedText = 12013; // "%1" the file or folder
constexpr int kPrintFailedText = 12014;
} // namespace

FrameCapture::FrameCapture(QWidget& owner, PairPlayback& playback, const PictureLayout& pictures, bool intoFolder)
    : m_owner(owner), m_playback(playback), m_pictures(pictures), m_intoFolder(intoFolder)
{
}

void FrameCapture::SetDialogs(SnapshotTargetChooser chooser, CFramePrinter::PrinterSetup printerSetup)
{
    m_chooseTarget = std::move(chooser);
    m_framePrinter.SetPrinterSetup(std::move(printerSetup));
}

CMediaPlayer* FrameCapture::CapturedPlayer() const
{
    // A rear recording that plays on after its front one ended early is the only picture
    // left, in whichever place it is shown.
    return m_playback.RearPlaysOn() ? m_playback.Lead() : m_playback.PlayerOf(m_pictures.LargePicture());
}

QString FrameCapture::ChooseSnapshotTarget()
{
    if (m_chooseTarget)
        return m_chooseTarget(&m_owner, m_intoFolder);
    CFileDialog dialog(&m_owner, {DialogStartFolder()});
    if (m_intoFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(QStringLiteral("bmp"));
        dialog->setNameFilter(QStringLiteral("Bitmap file (*.bmp)"));
    }
    return dialog.Run();
}

void FrameCapture::Snapshot()
{
    CMediaPlayer* lead = m_playback.Lead();
    if (!lead || m_playback.IsOpening())
        return;
    const MediaState state = lead->State();
    if (state == MediaState::NoMedia || (m_intoFolder && state == MediaState::Ended))
        return;
    CMediaPlayer* source = CapturedPlayer();
    const bool paused = m_playback.PauseForDialog(lead);
    const QString target = ChooseSnapshotTarget();
    if (!target.isEmpty() && !source->SaveSnapshot(target))
        ShowMessageBox(&m_owner, GetText(kSnapshotFailedText).arg(QDir::toNativeSeparators(target)),
            MB_OK | MB_ICONWARNING, m_owner.windowTitle());
    if (paused)
        m_playback.SetPlaying(true);
}

void FrameCapture::Print()
{
    CMediaPlayer* lead = m_playback.Lead();
    if (!lead || m_playback.IsOpening())
        return;
    const MediaState state = lead->State();
    if (state != MediaState::Playing && state != MediaState::Paused)
        return;
    CMediaPlayer* source = CapturedPlayer();
    const QImage picture = source->Snapshot();
    if (picture.isNull())
        return; // no picture to print: playback goes on untouched
    // Playback resumes afterwards only when it was running before.
    const bool paused = m_playback.PauseForDialog(source);
    const CFramePrinter::Outcome outcome = m_framePrinter.PrintCapturedFrame(picture, &m_owner);
    if (paused)
        m_playback.SetPlaying(true);
    if (outcome == CFramePrinter::Outcome::Failed)
        ShowMessageBox(&m_owner, GetText(kPrintFailedText), MB_OK | MB_ICONWARNING, m_owner.windowTitle());
}
