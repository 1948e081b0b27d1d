#include "app/HeldSaveNotice.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

// How a held save ended, told once it has.
struct EndToTell {
    QPointer<QWidget> owner;
    QString caption;
    QString file;
    std::function<void(bool landed)> ended;

    void Tell(const ConfigWriteResult& written) const
    {
        // The end may come after the window went: it is told all the same, over whatever the
        // user has in front then.
        QWidget* over = owner ? owner.data() : QApplication::activeWindow();
        if (written.ok)
            ShowMessageBox(over, GetText(kHeldSaveLandedText).arg(file), MB_OK | MB_ICONINFORMATION, caption);
        else
            ShowMessageBox(over, GetText(kHeldSaveFailedText).arg(file, written.errorText), MB_OK | MB_ICONERROR,
                           caption);
        if (owner && ended)
            ended(written.ok);
    }
};

// The notice that the card has not finished saving, and the end that came while the user still
// had it open: the notice then gives way to it.
struct OpenNotice {
    MessageBoxEnder box;
    std::optional<ConfigWriteResult> endedMeanwhile;
};

} // namespace

void TellCardHoldsSave(QWidget* owner, const QString& path, const std::shared_ptr<CardFileCall::HeldSave>& held,
                       std::function<void(bool landed)> ended)
{
    const auto end = std::make_shared<const EndToTell>(
        EndToTell {owner, MessageBoxCaption(owner), QDir::toNativeSeparators(path), std::move(ended)});
    const auto notice = std::make_shared<OpenNotice>();
    held->WhenEnded([end, notice](const ConfigWriteResult& written) {
        if (!notice->box.Open()) {
            end->Tell(written);
            return;
        }
        notice->endedMeanwhile = written;
        notice->box.End();
    });
    ShowMessageBox(owner, GetText(kCardHoldsSaveText), MB_OK | MB_ICONWARNING, end->caption, &notice->box);
    if (notice->endedMeanwhile)
        end->Tell(*notice->endedMeanwhile);
}

void TellSaveKeptBack(QWidget* owner)
{
    ShowMessageBox(owner, GetText(kSaveKeptBackText), MB_OK | MB_ICONWARNING);
}
