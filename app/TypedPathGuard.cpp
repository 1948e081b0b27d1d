#include "app/TypedPathGuard.h"

#include "app/CardNoticeLine.h"
#include "app/FileDialog.h"
#include "app/FolderAnswers.h"
#include "app/MountPoints.h"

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

CTypedPathGuard::CTypedPathGuard(QFileDialog* dialog) : QValidator(dialog), m_dialog(dialog) {}

QValidator::State CTypedPathGuard::validate(QString& input, int& /*position*/) const
{
    if (!m_dialog)
        return Acceptable;
    // Only a path on another file system than the root's can wait: the others go untimed, and
    // most keystrokes cost no check.
    const QStringList mountPoints = MountPoints();
    std::vector<FolderQuestion> questions;
    for (const QString& path : TypedPaths(input, m_dialog->directory().absolutePath()))
        if (LiesOnMountPoint(path, mountPoints))
            questions.push_back({path, FolderQuestion::Ask::Answers});
    if (questions.empty())
        return Acceptable;
    const std::vector<bool> answered = FoldersThatAnswer(questions, kFileDialogCheckLimit);
    if (std::all_of(answered.begin(), answered.end(), [](bool yes) { return yes; }))
        return Acceptable; // (the notice stands: Qt's dialog asks again of text already there)
    // Refused, and said: a keystroke dropped without a word leaves a path the user did not type.
    ShowCardNotAnswering(*m_dialog);
    return Invalid;
}
