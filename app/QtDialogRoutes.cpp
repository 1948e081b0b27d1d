#include "app/QtDialogRoutes.h"

#include "app/CardNoticeLine.h"
#include "app/FileDialog.h"
#include "app/FolderAnswers.h"
#include "platform/CardState.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>

#include <algorithm>

bool TakeQtRoute(QObject* sender, QFileDialog* dialog, const char* qtSlot)
{
    return sender && QObject::disconnect(sender, nullptr, dialog, qtSlot);
}

bool MayWaitOnACard(const QString& path)
{
    return !(CCardState::CardOf(QFile::encodeName(path).toStdString()) == CCardState::CardOf("/"));
}

std::vector<bool> AskPaths(QFileDialog& dialog, const QStringList& paths)
{
    std::vector<bool> answered(std::size_t(paths.size()), true);
    std::vector<FolderQuestion> questions;
    std::vector<std::size_t> asked; // which path each question is
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = QDir::cleanPath(paths[i]);
        if (!paths[i].isEmpty() && MayWaitOnACard(path)) {
            questions.push_back({path, FolderQuestion::Ask::Answers});
            asked.push_back(std::size_t(i));
        }
    }
    if (questions.empty())
        return answered; // most names and folders: no check, and the notice stands as it was
    const std::vector<bool> answers = FoldersThatAnswer(questions, kFileDialogCheckLimit);
    QStringList unanswered;
    for (std::size_t q = 0; q < asked.size(); ++q) {
        answered[asked[q]] = answers[q];
        if (!answers[q])
            unanswered << questions[q].path;
    }
    ShowCardNotice(dialog, NoticeFor(unanswered));
    return answered;
}

bool PathsAnswer(QFileDialog& dialog, const QStringList& paths)
{
    const std::vector<bool> answered = AskPaths(dialog, paths);
    return std::all_of(answered.begin(), answered.end(), [](bool yes) { return yes; });
}

QStringList SelectedPaths(const QFileDialog& dialog)
{
    QStringList paths;
    const auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->selectionModel())
        return paths;
    for (const QModelIndex& row : view->selectionModel()->selectedRows())
        paths << row.data(QFileSystemModel::FilePathRole).toString();
    return paths;
}
