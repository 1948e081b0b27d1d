/*
 * Backs the file dialog's guards. TakeQtRoute unhooks a widget's signal from Qt's slot, and
 * MayWaitOnACard picks the paths whose card differs from the root's. AskPaths and CPathsQuestion
 * ask only those paths as folder questions within kFileDialogCheckLimit. AskPaths waits for the
 * answers and updates the card notice at once; CPathsQuestion starts the same questions in its
 * constructor and is polled through Answer, then ShowNotice. Both map answers back to the caller's
 * order through CardQuestions.
 */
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
    // Passing nullptr as the signal removes every connection from sender to that slot, and
    // disconnect returns true only when at least one existed.
    return sender && QObject::disconnect(sender, nullptr, dialog, qtSlot);
}

bool MayWaitOnACard(const QString& path)
{
    // encodeName gives the file name bytes the kernel sees, which are then compared card to card
    // with "/".
    return !(CCardState::CardOf(QFile::encodeName(path).toStdString()) == CCardState::CardOf("/"));
}

namespace {

// The paths that may wait on a card (MayWaitOnACard), cleaned, each asked whether it answers,
// and where each lies among the paths given.
struct CardQuestions {
    std::vector<FolderQuestion> questions;
    // at[q] is the caller's index of questions[q], so each answer can be written back in place.
    std::vector<std::size_t> at;
};

CardQuestions CardQuestionsOf(const QStringList& paths)
{
    CardQuestions card;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = QDir::cleanPath(paths[i]);
        // Empty entries are never asked and so count as answered.
        if (!paths[i].isEmpty() && MayWaitOnACard(path)) {
            card.questions.push_back({path, FolderQuestion::Ask::Answers});
            card.at.push_back(std::size_t(i));
        }
    }
    return card;
}

// The dialog's card notice for the questions' answers: shown when one did not answer, gone when
// all did.
void ShowNoticeFor(QFileDialog& dialog, const std::vector<FolderQuestion>& questions, const std::vector<bool>& answers)
{
    QStringList unanswered;
    for (std::size_t q = 0; q < questions.size(); ++q)
        if (!answers[q])
            unanswered << questions[q].path;
    ShowCardNotice(dialog, NoticeFor(unanswered));
}

} // namespace

std::vector<bool> AskPaths(QFileDialog& dialog, const QStringList& paths)
{
    // Every path starts at true, so paths that need no check come out answered.
    std::vector<bool> answered(std::size_t(paths.size()), true);
    const CardQuestions card = CardQuestionsOf(paths);
    if (card.questions.empty())
        return answered; // most names and folders: no check, and the notice stands as it was
    // answers[q] belongs to questions[q]; the call returns once all answered or the limit passed.
    const std::vector<bool> answers = FoldersThatAnswer(card.questions, kFileDialogCheckLimit);
    for (std::size_t q = 0; q < card.at.size(); ++q)
        answered[card.at[q]] = answers[q];
    ShowNoticeFor(dialog, card.questions, answers);
    return answered;
}

CPathsQuestion::CPathsQuestion(const QStringList& paths) : m_questions(CardQuestionsOf(paths).questions)
{
    // With nothing to ask, no asker is made and Answer reports true at once.
    if (!m_questions.empty())
        m_asked = std::make_unique<CFolderQuestionsAsked>(m_questions, kFileDialogCheckLimit);
}

CPathsQuestion::~CPathsQuestion() = default;

std::optional<bool> CPathsQuestion::Answer()
{
    if (!m_asked)
        return true;
    const std::optional<std::vector<bool>> answers = m_asked->Answers();
    // Still pending: the caller looks again later, for example on its timer.
    if (!answers)
        return std::nullopt;
    // A single path that did not answer makes the whole answer false.
    return std::all_of(answers->begin(), answers->end(), [](bool yes) { return yes; });
}

void CPathsQuestion::ShowNotice(QFileDialog& dialog)
{
    if (!m_asked)
        return; // no path was asked: the notice stands as it was
    // While the answers are pending, the notice is left unchanged.
    if (const std::optional<std::vector<bool>> answers = m_asked->Answers())
        ShowNoticeFor(dialog, m_questions, *answers);
}

bool PathsAnswer(QFileDialog& dialog, const QStringList& paths)
{
    const std::vector<bool> answered = AskPaths(dialog, paths);
    return std::all_of(answered.begin(), answered.end(), [](bool yes) { return yes; });
}

QStringList SelectedPaths(const QFileDialog& dialog)
{
    QStringList paths;
    // Relies on the dialog's list view being named "listView"; without it, or without its
    // selection model, the result is empty.
    const auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->selectionModel())
        return paths;
    for (const QModelIndex& row : view->selectionModel()->selectedRows())
        paths << row.data(QFileSystemModel::FilePathRole).toString();
    return paths;
}
