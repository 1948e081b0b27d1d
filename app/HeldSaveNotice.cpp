#include "app/HeldSaveNotice.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

void TellCardHoldsSave(QWidget* owner, const QString& path, const std::shared_ptr<CardFileCall::HeldSave>& held,
                       std::function<void(bool landed)> ended)
{
    const QString caption = MessageBoxCaption(owner);
    // The end may come after the window went: it is told all the same, over whatever the
    // user has in front then.
    held->WhenEnded([owner = QPointer<QWidget>(owner), caption, file = QDir::toNativeSeparators(path),
                     ended = std::move(ended)](const ConfigWriteResult& written) {
        QWidget* over = owner ? owner.data() : QApplication::activeWindow();
        if (written.ok)
            ShowMessageBox(over, GetText(kHeldSaveLandedText).arg(file), MB_OK | MB_ICONINFORMATION, caption);
        else
            ShowMessageBox(over, GetText(kHeldSaveFailedText).arg(file, written.errorText), MB_OK | MB_ICONERROR,
                           caption);
        if (owner && ended)
            ended(written.ok);
    });
    ShowMessageBox(owner, GetText(kCardHoldsSaveText), MB_OK | MB_ICONWARNING, caption);
}

void TellSaveKeptBack(QWidget* owner)
{
    ShowMessageBox(owner, GetText(kSaveKeptBackText), MB_OK | MB_ICONWARNING);
}
