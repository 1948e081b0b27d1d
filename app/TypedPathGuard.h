#pragma once
// Asks a card before a file dialog looks at a name typed in its name field or selected in its
// list. Qt's dialog looks each up on the UI thread: as it is typed or selected (to select it in
// the list and to enable the Open/Save button, looking at each folder on its way and at the
// file itself), when the file type changes, and again as the dialog is accepted (Enter, the
// Open/Save/Choose button). So a single click on a folder of a card that stopped answering, or
// Save with a name in it, would hold the window until the card answers. Those routes are taken
// from Qt's dialog (QtDialogRoutes.h) and passed on only once the paths Qt will look at
// answered, which the window does not wait for (CHeldDialogRoutes): a click, a key or Open/Save/
// Choose on a card that holds its answer leaves the window answering the user. One that does
// not answer is refused with the dialog's card notice, and only that: the text stays as the user
// typed it, the dialog is not accepted, and Open/Save/Choose stays usable, to ask again once the
// card answers.
//
// The text typed in the name field is asked without waiting (CPathsQuestion): each key reaches
// the field at once, whatever the card does (a card that holds a save, or a slow one), and the
// answer carries Qt's look at the text, and the completion, on once it came. One question about
// the text is under way at a time: a text typed meanwhile supersedes it, its answer is dropped
// when it comes, and the text as it is then is asked (a card answers in turn: a question asked
// beside a held one would only wait behind it). Open/Save/Choose stays usable while the text is
// asked, and asks the card itself when pressed. The name field's completion (a list of the names
// that the typed text may go on with, which Qt finds by looking up each folder of the text on the
// UI thread) follows an edit only once its paths answered, and only in a dialog that shows: the
// list is a window of its own, which would stay over the window below and take its next click.

#include "app/HeldDialogRoutes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QCompleter;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QModelIndex;

class CTypedPathGuard : public QObject {
    Q_OBJECT
public:
    // The dialog owns the guard; its widgets are Qt's own (a non-native dialog).
    explicit CTypedPathGuard(QFileDialog* dialog);
    ~CTypedPathGuard() override;

    // Whether a question about the name field's text is under way.
    bool Asking() const { return m_asking != nullptr; }
    // Whether a selection, a current row or Open/Save/Choose waits for its paths' answer.
    bool RoutesHeld() const { return m_routes.Held(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void TextChanged(const QString& text);
    void TextEdited(const QString& text);
    void SelectionChanged();
    void CurrentChanged(const QModelIndex& index);
    void Accept();
    // Looks whether the question about the text answered, and carries the route on if so.
    void LookForAnswer();

private:
    struct TextQuestion;

    // The name field's text.
    QString Text() const;
    // The paths Qt's dialog looks at for the name field's text as it is now.
    QStringList PathsOfText() const;
    // Carries route on once paths, and those of the name field's text, answered (the notice
    // says when they did not).
    void AskThenGo(CHeldDialogRoutes::Route route, std::function<QStringList()> paths, std::function<void()> go);
    // Qt's dialog accepts the names taken (the Open/Save/Choose route, once they answered).
    void LetQtAccept();
    // Asks about the name field's text as it is now; carries the route on at once when no path
    // of it may wait on a card.
    void AskAboutText();
    // Qt's dialog looks at the text, whose paths answered: it selects the names typed in its
    // list, and enables Open/Save/Choose as the text allows.
    void LetQtLookAt(const QString& text);
    // The text's paths answered, or not: Qt's dialog looks at it and the completion follows, or
    // the button stays usable to ask again.
    void TextAnswered(const QString& text, bool answered);
    // Completes the name field's text (its paths answered); an empty text, or a dialog that does
    // not show, closes the list.
    void Complete(const QString& text);
    // Drops the question about the text under way: its answer will not be looked for.
    void StopAsking();
    // The dialog went (or hid): the question under way is dropped, the list closes, and nothing
    // brings it back (Qt's completer reopens a list that found nothing once the folder's listing
    // comes, however late).
    void DialogHidden();
    // Open, Save or Choose.
    QPushButton* AcceptButton() const;
    // Enables it while Qt's dialog has not looked at the text (asked, or refused): the button
    // tells nothing of the text then, and asks the card itself when pressed.
    void KeepAcceptUsable() const;

    QPointer<QFileDialog> m_dialog;
    QPointer<QLineEdit> m_name;       // the name field
    QPointer<QCompleter> m_completer; // the name field's, driven by TextEdited
    std::optional<QString> m_answeredText; // the name field's text, once its paths answered
    std::optional<QString> m_editedText;   // a text the user made, until its paths answered
    std::unique_ptr<TextQuestion> m_asking; // the question about the text under way
    QTimer m_lookForAnswer;                // while it is
    CHeldDialogRoutes m_routes;            // selections and Accept until their paths answered
    bool m_qtLooksAtText = false;          // while Qt's dialog looks at an answered text
};

// The paths Qt's dialog looks at for a text typed in its name field while it shows folder: each
// name (several when quoted) in folder, as typed; one that is absolute once a leading "~" is
// read as the home folder also as such, and a "$NAME" also as the variable's value.
QStringList TypedPaths(const QString& text, const QString& folder);
