#include "app/TypedPathGuard.h"

#include "app/QtDialogRoutes.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>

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
    if (MayLookAt({})) {
        QMetaObject::invokeMethod(m_dialog, "_q_autoCompleteFileName", Q_ARG(QString, text));
        QMetaObject::invokeMethod(m_dialog, "_q_updateOkButton");
    }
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
