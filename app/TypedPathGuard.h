#pragma once
// Keeps what the user types into a file dialog's name field from the dialog while a path it
// names does not answer. Qt's dialog looks at a typed path on the UI thread as it is typed (each
// folder on its way, the file itself) and again as it is accepted, so a path into a card that
// has stopped answering would hold the window until the card answers. The paths a text names
// on a mounted file system (not the root's) are asked first, on abandonable workers within
// kFileDialogCheckLimit; a change that names one that does not answer is refused, as a
// keystroke that makes no path is, and the dialog's card notice says why (CardNoticeLine.h).
// (A link on the root's file system into a card is taken as typed.)

#include <QPointer>
#include <QValidator>

class QFileDialog;

class CTypedPathGuard : public QValidator {
public:
    // dialog: whose folder a relative name lies in; it owns the guard.
    explicit CTypedPathGuard(QFileDialog* dialog);

    State validate(QString& input, int& position) const override;

private:
    QPointer<QFileDialog> m_dialog;
};

// The paths Qt's dialog looks at for a text typed in its name field while it shows folder: each
// name (several when quoted) in folder, as typed; one that is absolute once a leading "~" is
// read as the home folder also as such, and a "$NAME" also as the variable's value.
QStringList TypedPaths(const QString& text, const QString& folder);
