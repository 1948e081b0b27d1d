#pragma once
// Asks a card before a file dialog looks at a name typed in its name field or selected in its
// list. Qt's dialog looks each up on the UI thread: as it is typed or selected (to select it in
// the list and to enable the Open/Save button, looking at each folder on its way and at the
// file itself), when the file type changes, and again as the dialog is accepted (Enter, the
// Open/Save/Choose button). So a single click on a folder of a card that stopped answering, or
// Save with a name in it, would hold the window until the card answers. Those routes are taken
// from Qt's dialog (QtDialogRoutes.h) and passed on only once the paths Qt will look at
// answered. One that does not is refused with the dialog's card notice, and only that: the text
// stays as the user typed it, and the dialog is not accepted. (A link on the root's file system
// into a card is taken as typed.)

#include <QObject>
#include <QPointer>
#include <QStringList>

class QFileDialog;
class QModelIndex;

class CTypedPathGuard : public QObject {
    Q_OBJECT
public:
    // The dialog owns the guard; its widgets are Qt's own (a non-native dialog).
    explicit CTypedPathGuard(QFileDialog* dialog);

private slots:
    void TextChanged(const QString& text);
    void SelectionChanged();
    void CurrentChanged(const QModelIndex& index);
    void Accept();

private:
    // The paths Qt's dialog looks at for the name field's text as it is now.
    QStringList PathsOfText() const;
    // Whether paths, and those of the name field's text, answer (the notice says when not).
    bool MayLookAt(QStringList paths) const;

    QPointer<QFileDialog> m_dialog;
};

// The paths Qt's dialog looks at for a text typed in its name field while it shows folder: each
// name (several when quoted) in folder, as typed; one that is absolute once a leading "~" is
// read as the home folder also as such, and a "$NAME" also as the variable's value.
QStringList TypedPaths(const QString& text, const QString& folder);
