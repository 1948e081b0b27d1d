#pragma once
// Which folders (and files in them) answer in time. A card that stops answering holds every call on its folders
// for as long as it likes, and a call made on the UI thread holds the window with it; so a
// folder the UI thread is about to look at is asked here first. Each folder is asked on an
// abandonable worker of its own, all at the same time and within one limit, so several silent
// folders cost no more than one. A folder on a card that is silent (CCardState), or that still
// holds a question asked here and given up on (the card answers in turn: a new one would wait
// behind it), does not answer, at once; on a card that still holds a save in its rename, only
// the path of the question held does not (the card holds the rename's folder and answers the
// rest).

#include <sys/stat.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

struct FolderQuestion {
    enum class Ask {
        Folder,       // it is a folder
        ListedFolder, // it is a folder, and lists its first entries: for a folder that will be
                      // listed, which a card that keeps the names it has told may still refuse
        File,         // it is a file (in a folder)
        Answers,      // whatever is there, or nothing: only that the path and the folders above
                      // it answered, and when it is a folder, its first entries
    };
    QString path;
    Ask ask = Ask::Folder;
};

// For each question, true when the path, and each folder above it, answered within the limit
// and it is what was asked; false when it is gone, is something else (which Answers does not
// ask), or did not answer.
std::vector<bool> FoldersThatAnswer(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within);

// FoldersThatAnswer's questions asked without waiting for their answers: a window that asks them
// goes on meanwhile, and looks later (a timer) whether the answers came. The same rules: one
// look-up for each path, a question held back answers at once, and those held past the limit
// are given up on, as the first answer is told.
class CFolderQuestionsAsked {
public:
    CFolderQuestionsAsked(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within);
    ~CFolderQuestionsAsked();
    CFolderQuestionsAsked(const CFolderQuestionsAsked&) = delete;
    CFolderQuestionsAsked& operator=(const CFolderQuestionsAsked&) = delete;

    // Without waiting: none while a look-up is under way within the limit; then, and every later
    // time, what FoldersThatAnswer would have returned.
    std::optional<std::vector<bool>> Answers();

private:
    struct Asked;
    std::unique_ptr<Asked> m_asked;
    std::optional<std::vector<bool>> m_answers;
};

// As FoldersThatAnswer, the first `first` questions asked before the others that lie on their
// cards, which are asked within what is left of the limit (none: they do not answer): a card
// answers one request at a time, so a slow card's answers go to those first. Questions on other
// cards are asked beside the first ones.
std::vector<bool> FoldersThatAnswerFirstOnTheirCards(const std::vector<FolderQuestion>& questions, std::size_t first,
                                                     std::chrono::milliseconds within);

// For each folder, the names in it that are symbolic links, as full paths, each looked at
// without following it (on the folder's own file system, never the one it leads to); all
// folders asked at once within the limit. Empty for a folder that did not answer in time.
std::vector<std::optional<QStringList>> LinksIn(const QStringList& folders, std::chrono::milliseconds within);

// The call that asks the file system for a path's attributes: ::stat unless a test puts in
// one that keeps its answer back (null restores ::stat). Any thread.
using FolderStatCall = int (*)(const char* path, struct stat* attributes);
void SetFolderStatCall(FolderStatCall call);
