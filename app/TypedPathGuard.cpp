#include "app/TypedPathGuard.h"

#include "app/QtDialogRoutes.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

QStringList TypedPaths(const QString& text, const QString& folder)
{
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts[i];
    } else {
        names << text;
    }
    QStringList paths;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        paths << QDir::cleanPath(folder + QLatin1Char('/') + name); // as typed, in the folder
        QString expanded = name;
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            expanded = QDir::homePath() + name.mid(1);
        if (QDir::isAbsolutePath(expanded))
            paths << QDir::cleanPath(expanded);
        if (name.size() > 1 && name.startsWith(QLatin1Char('$'))) {
            if (const QString value = qEnvironmentVariable(qPrintable(name.mid(1))); QDir::isAbsolutePath(value))
                paths << QDir::cleanPath(value);
        }
    }
    paths.removeDuplicates();
    return paths;
}

CTypedPathGuard::CTypedPathGuard(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
{
    // A change of the name field reaches two of Qt's slots: TextChanged calls both.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        TakeQtRoute(name, dialog, SLOT(_q_autoCompleteFileName(QString)));
        TakeQtRoute(name, dialog, SLOT(_q_updateOkButton()));
        connect(name, &QLineEdit::textChanged, this, &CTypedPathGuard::TextChanged);
        // The field completes each edit on its own, looking the text's folders up as it goes:
        // its completer is driven from here instead, once the text answered.
        if (QCompleter* completer = name->completer()) {
            name->setCompleter(nullptr);
            completer->setWidget(name);
            m_completer = completer;
            connect(completer, qOverload<const QString&>(&QCompleter::activated), name, &QLineEdit::setText);
            connect(name, &QLineEdit::textEdited, this, &CTypedPathGuard::TextEdited);
        }
    }
    // The list and the details view share one selection.
    TakeQtRoutes<QItemSelectionModel>(dialog, &QItemSelectionModel::selectionChanged, SLOT(_q_selectionChanged()), this,
                                      &CTypedPathGuard::SelectionChanged);
    TakeQtRoutes<QItemSelectionModel>(dialog, &QItemSelectionModel::currentChanged, SLOT(_q_currentChanged(QModelIndex)),
                                      this, &CTypedPathGuard::CurrentChanged);
    // Enter in the name field, and the Open/Save/Choose button.
    TakeQtRoutes<QLineEdit>(dialog, &QLineEdit::returnPressed, SLOT(accept()), this, &CTypedPathGuard::Accept);
    TakeQtRoutes<QDialogButtonBox>(dialog, &QDialogButtonBox::accepted, SLOT(accept()), this, &CTypedPathGuard::Accept);
}

QStringList CTypedPathGuard::PathsOfText() const
{
    const auto* name = m_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return name ? TypedPaths(name->text(), m_dialog->directory().absolutePath()) : QStringList();
}

bool CTypedPathGuard::MayLookAt(QStringList paths) const
{
    if (!m_dialog)
        return false;
    paths << PathsOfText();
    return PathsAnswer(*m_dialog, paths);
}

void CTypedPathGuard::TextChanged(const QString& text)
{
    m_answeredText.reset();
    const std::optional<QString> edited = std::exchange(m_editedText, std::nullopt);
    if (MayLookAt({})) {
        m_answeredText = text;
        QMetaObject::invokeMethod(m_dialog, "_q_autoCompleteFileName", Q_ARG(QString, text));
        QMetaObject::invokeMethod(m_dialog, "_q_updateOkButton");
        if (edited == text)
            Complete(text);
        return;
    }
    if (QPushButton* button = AcceptButton()) {
        // Qt's dialog did not look at the text, so the button tells nothing of it: it stays
        // usable, and asks the card again when pressed (Accept).
        button->setEnabled(true);
    }
    Complete(QString()); // the list of the text before goes
}

void CTypedPathGuard::TextEdited(const QString& text)
{
    // The field tells an edit and the change it made in either order: the text is completed
    // once both came, and its paths answered.
    if (m_answeredText == text)
        Complete(text);
    else
        m_editedText = text;
}

void CTypedPathGuard::Complete(const QString& text)
{
    if (!m_completer)
        return;
    if (text.isEmpty()) {
        if (QWidget* list = m_completer->popup())
            list->hide();
        return;
    }
    m_completer->setCompletionPrefix(text);
    m_completer->complete();
}

QPushButton* CTypedPathGuard::AcceptButton() const
{
    const auto* buttons = m_dialog ? m_dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    if (!buttons)
        return nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

void CTypedPathGuard::SelectionChanged()
{
    if (MayLookAt(SelectedPaths(*m_dialog)))
        QMetaObject::invokeMethod(m_dialog, "_q_selectionChanged");
}

void CTypedPathGuard::CurrentChanged(const QModelIndex& index)
{
    if (MayLookAt(SelectedPaths(*m_dialog)))
        QMetaObject::invokeMethod(m_dialog, "_q_currentChanged", Q_ARG(QModelIndex, index));
}

void CTypedPathGuard::Accept()
{
    // With no name, the dialog takes the selected entries, else the folder it shows.
    QStringList taken = SelectedPaths(*m_dialog);
    if (taken.isEmpty())
        taken << m_dialog->directory().absolutePath();
    if (MayLookAt(taken))
        QMetaObject::invokeMethod(m_dialog, "accept");
}
