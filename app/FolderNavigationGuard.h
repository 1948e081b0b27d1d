#pragma once
// Asks a folder on a card before a file dialog goes into it. Qt's dialog looks a folder up on the
// UI thread as it enters it (and the folder above it, for Parent), so a card whose root still
// answers from the system's cache while the folders under it do not would hold the window at a
// double-click. Every way into a folder the dialog offers (a double-click or Enter on a folder,
// the sidebar, "Look in", Back, Forward, Parent, Home and their keys: Backspace, Alt+Left,
// Ctrl+Up, Ctrl+Shift+H) is taken from Qt's dialog (QtDialogRoutes.h) and passed on only once the
// folder answered; one that does not is refused with the dialog's card notice. "Look in" also
// lists the folders of the dialog's history, each looked up on the UI thread as the list opens:
// those that do not answer are dropped from the history first, and one refused leaves the box
// naming the folder the list shows. (Typed and selected names:
// CTypedPathGuard; New Folder, Rename, Delete: CFolderEditGuard.)

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QFileDialog;
class QModelIndex;

class CFolderNavigationGuard : public QObject {
    Q_OBJECT
public:
    // The dialog owns the guard; its widgets are Qt's own (a non-native dialog).
    explicit CFolderNavigationGuard(QFileDialog* dialog);

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Enter(const QModelIndex& index);
    void GoToUrl(const QUrl& url);
    void GoToLookIn(const QString& text);
    void Back();
    void Forward();
    void Parent();
    void Home();
    void FolderShown(const QString& folder);

private:
    // Whether the dialog may go to folder now: asked first when it lies on a card; a refusal
    // shows the notice.
    bool MayGoTo(const QString& folder) const;
    // Drops the history's folders that do not answer, before "Look in" lists them.
    void KeepHistoryThatAnswers();

    QPointer<QFileDialog> m_dialog;
    // The folders the dialog showed, in order, and the one it shows: Back and Forward go along
    // it, as Qt's own history does.
    QStringList m_shown;
    qsizetype m_at = -1;
};
