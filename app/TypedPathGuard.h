#pragma once
// Asks a card before a file dialog looks at a name typed in its name field or selected in its
// list. Qt's dialog looks each up on the UI thread: as it is typed or selected (to select it in
// the list and to enable the Open/Save button, looking at each folder on its way and at the
// file itself), when the file type changes, and again as the dialog is accepted (Enter, the
// Open/Save/Choose button). So a single click on a folder of a card that stopped answering, or
// Save with a name in it, would hold the window until the card answers. Those routes are taken
// from Qt's dialog (QtDialogRoutes.h) and passed on only once the paths Qt will look at
// answered. One that does not is refused with the dialog's card notice, and only that: the text
// stays as the user typed it, the dialog is not accepted, and Open/Save/Choose stays usable, to
// ask again once the card answers. The name field's completion (a list of the names that the
// typed text may go on with, which Qt finds by looking up each folder of the text on the UI
// thread) follows an edit only once its paths answered.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QCompleter;
class QFileDialog;
class QPushButton;
class QModelIndex;

class CTypedPathGuard : public QObject {
    Q_OBJECT
public:
    // The dialog owns the guard; its widgets are Qt's own (a non-native dialog).
    explicit CTypedPathGuard(QFileDialog* dialog);

private slots:
    void TextChanged(const QString& text);
    void TextEdited(const QString& text);
    void SelectionChanged();
    void CurrentChanged(const QModelIndex& index);
    void Accept();

private:
    // The paths Qt's dialog looks at for the name field's text as it is now.
    QStringList PathsOfText() const;
    // Whether paths, and those of the name field's text, answer (the notice says when not).
    bool MayLookAt(QStringList paths) const;
    // Completes the name field's text (its paths answered); an empty text closes the list.
    void Complete(const QString& text);
    // Open, Save or Choose.
    QPushButton* AcceptButton() const;

    QPointer<QFileDialog> m_dialog;
    QPointer<QCompleter> m_completer; // the name field's, driven by TextEdited
    std::optional<QString> m_answeredText; // the name field's text, once its paths answered
    std::optional<QString> m_editedText;   // a text the user made, told before its change
};

// The paths Qt's dialog looks at for a text typed in its name field while it shows folder: each
// name (several when quoted) in folder, as typed; one that is absolute once a leading "~" is
// read as the home folder also as such, and a "$NAME" also as the variable's value.
QStringList TypedPaths(const QString& text, const QString& folder);
