#include "app/TypedPathGuard.h"

#include "app/FileDialog.h"
#include "app/FolderAnswers.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>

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
    const QDir shown(folder);
    QStringList paths;
    for (QString name : names) {
        if (name.isEmpty())
            continue;
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        if (name.size() > 1 && name.startsWith(QLatin1Char('$'))) {
            if (const QString value = qEnvironmentVariable(qPrintable(name.mid(1))); QDir::isAbsolutePath(value))
                paths << QDir::cleanPath(value);
        }
        if (QDir::isAbsolutePath(name))
            paths << QDir::cleanPath(folder + QLatin1Char('/') + name);
        paths << QDir::cleanPath(shown.absoluteFilePath(name));
    }
    paths.removeDuplicates();
    return paths;
}

CTypedPathGuard::CTypedPathGuard(QFileDialog* dialog) : QValidator(dialog), m_dialog(dialog) {}

QValidator::State CTypedPathGuard::validate(QString& input, int& /*position*/) const
{
    if (!m_dialog)
        return Acceptable;
    std::vector<FolderQuestion> questions;
    for (const QString& path : TypedPaths(input, m_dialog->directory().absolutePath()))
        questions.push_back({path, FolderQuestion::Ask::Answers});
    const std::vector<bool> answered = FoldersThatAnswer(questions, kFileDialogCheckLimit);
    return std::all_of(answered.begin(), answered.end(), [](bool yes) { return yes; }) ? Acceptable : Invalid;
}
