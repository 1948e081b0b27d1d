#include "FrameCapture.h"

#include "PairPlayback.h"
#include "PictureLayout.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "platform/CardTimeLimits.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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
    if (!target.isEmpty())
        TellSaved(target, SaveSnapshot(*source, target));
    if (paused)
        m_playback.SetPlaying(true);
}

void FrameCapture::TellSaved(const QString& target, const CardFileCall::Replaced& saved)
{
    switch (saved.outcome) {
    case CardFileCall::SaveOutcome::Saved:
        return;
    case CardFileCall::SaveOutcome::StillHeld:
        TellCardHoldsSave(&m_owner, target, saved.held);
        return;
    case CardFileCall::SaveOutcome::KeptBack:
        TellSaveKeptBack(&m_owner);
        return;
    case CardFileCall::SaveOutcome::NotAnswering:
        ShowMessageBox(&m_owner, GetText(kCardNotAnsweringText), MB_OK | MB_ICONWARNING, m_owner.windowTitle());
        return;
    case CardFileCall::SaveOutcome::Failed:
        // Why it failed, as the system says it ("Read-only file system"), after where.
        ShowMessageBox(&m_owner,
            GetText(kSnapshotFailedText).arg(QDir::toNativeSeparators(target)) + QStringLiteral("\r\n\r\n")
                + saved.written.errorText,
            MB_OK | MB_ICONWARNING, m_owner.windowTitle());
        return;
    }
}

CardFileCall::Replaced FrameCapture::SaveSnapshot(CMediaPlayer& source, const QString& target) const
{
    const auto failed = [](const QString& why) {
        CardFileCall::Replaced failure {CardFileCall::SaveOutcome::Failed, {}, nullptr};
        failure.written.errorText = why;
        return failure;
    };
    // The player writes the picture, and checks what it wrote, in a private folder on the
    // local disk; the file then goes where the user chose through the card's worker, whole or
    // not at all, so that a card that does not answer never holds the window.
    const QTemporaryDir local;
    if (!local.isValid())
        return failed(local.errorString());
    if (!source.SaveSnapshot(m_intoFolder ? local.path() : local.filePath(QFileInfo(target).fileName())))
        return failed(QStringLiteral("The player could not take the picture."));
    const QStringList written = QDir(local.path()).entryList(QDir::Files);
    QFile picture(written.size() == 1 ? local.filePath(written.front()) : QString());
    if (!picture.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("The player left no picture to save."));
    const QString path = m_intoFolder ? QDir(target).filePath(written.front()) : target;
    return CardFileCall::Replace(path, picture.readAll(), CardTimeLimits::kCardFileWrite);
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
