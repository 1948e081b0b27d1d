// How the folders a dialog is about to look at are asked of a card that answers one request at a
// time: each path is looked up once however many questions name it, so that the questions cannot
// tell two stories of one path; and the folders that decide where a dialog starts are asked
// before the rest of their card's, while other cards' folders are asked beside them.

#include "app/FolderAnswers.h"
#include "platform/CardState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Ask = FolderQuestion::Ask;

// Far beyond any look-up here, however loaded the machine: no answer depends on the clock.
constexpr auto kNoLimit = 30s;

// Every path the folder questions look at, in the order they did, while this lives.
class LookedAt {
public:
    LookedAt() { SetFolderStatCall(&Record); }
    ~LookedAt() { SetFolderStatCall(nullptr); }
    LookedAt(const LookedAt&) = delete;
    LookedAt& operator=(const LookedAt&) = delete;

    static void Clear()
    {
        const std::lock_guard lock(Mutex());
        Log().clear();
    }
    std::vector<std::string> Paths() const
    {
        const std::lock_guard lock(Mutex());
        return Log();
    }
    int Count(const QString& path) const
    {
        const std::vector<std::string> paths = Paths();
        return int(std::count(paths.begin(), paths.end(), QFile::encodeName(path).toStdString()));
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static int Record(const char* path, struct stat* attributes)
    {
        {
            const std::lock_guard lock(Mutex());
            Log().push_back(path);
        }
        return ::stat(path, attributes);
    }
};

// FoldersThatAnswer's questions asked without waiting (as a window asks about a typed path),
// their answers looked for until they came: at the limit at the latest.
std::vector<bool> AskedWithoutWaiting(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within)
{
    CFolderQuestionsAsked asked(questions, within);
    std::optional<std::vector<bool>> answers;
    while (!(answers = asked.Answers()))
        std::this_thread::sleep_for(1ms);
    return *answers;
}

class FolderAnswers : public ::testing::Test {
protected:
    FolderAnswers() { LookedAt::Clear(); }
    QString NewFolder(const QString& relative)
    {
        const QString path = m_base.filePath(relative);
        QDir().mkpath(path);
        return QDir::cleanPath(path);
    }

    QTemporaryDir m_base;
};

// Questions that name one path, in every kind, are one look-up of it, and each is told from
// what that look-up found: a folder that answers is a folder, a listed one and there; a file is
// none of the folders' kinds; a path that is not there is no kind and still answered. The same
// whether the asker waits for the answers or looks for them later.
TEST_F(FolderAnswers, EachPathIsLookedUpOnceAndEveryQuestionOfItIsToldFromThatLookUp)
{
    ASSERT_TRUE(m_base.isValid());
    const QString folder = NewFolder(QStringLiteral("card/DCIM"));
    const QString file = folder + QStringLiteral("/a.mp4");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString gone = folder + QStringLiteral("/gone");
    const struct {
        QString path;
        std::vector<bool> answers; // Folder, ListedFolder, File, Answers
    } cases[] = {
        {folder, {true, true, false, true}},
        {file, {false, false, true, true}},
        {gone, {false, false, false, true}},
    };
    for (const bool waiting : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            SCOPED_TRACE(waiting ? "waiting" : "without waiting");
            LookedAt looked;
            const std::vector<FolderQuestion> questions {
                {c.path, Ask::Folder}, {c.path, Ask::ListedFolder}, {c.path, Ask::File}, {c.path, Ask::Answers},
                {c.path, Ask::ListedFolder}, {c.path, Ask::Answers},
            };
            std::vector<bool> expected = c.answers;
            expected.push_back(c.answers[1]);
            expected.push_back(c.answers[3]);
            EXPECT_EQ(waiting ? FoldersThatAnswer(questions, kNoLimit) : AskedWithoutWaiting(questions, kNoLimit), expected);
            EXPECT_EQ(looked.Count(c.path), 1);
            LookedAt::Clear();
        }
    }
}

// The start folder on a card is looked up before any other folder of that card is; a folder on
// another card (the local disk) is asked at the same time as the start folder.
TEST_F(FolderAnswers, TheFirstQuestionsHaveTheirCardToThemselves)
{
    ASSERT_TRUE(m_base.isValid());
    const QString card = NewFolder(QStringLiteral("card"));
    const QString start = NewFolder(QStringLiteral("card/DCIM/Movie"));
    const QString history = NewFolder(QStringLiteral("card/DCIM/Photo"));
    const QString sidebar = NewFolder(QStringLiteral("card/EVENT"));
    const QString local = NewFolder(QStringLiteral("home/videos"));
    CCardState::AddCardFolder(QFile::encodeName(card).toStdString());
    LookedAt looked;
    const std::vector<FolderQuestion> questions {
        {start, Ask::ListedFolder}, {start, Ask::Answers}, {history, Ask::Folder}, {sidebar, Ask::Folder}, {local, Ask::Folder},
    };
    EXPECT_EQ(FoldersThatAnswerFirstOnTheirCards(questions, 2, kNoLimit), std::vector<bool>(questions.size(), true));
    CCardState::RemoveCardFolder(QFile::encodeName(card).toStdString());

    const std::vector<std::string> paths = looked.Paths();
    const auto at = [&paths](const QString& path) {
        return std::find(paths.begin(), paths.end(), QFile::encodeName(path).toStdString()) - paths.begin();
    };
    ASSERT_LT(at(start), std::ptrdiff_t(paths.size()));
    EXPECT_LT(at(start), at(history));
    EXPECT_LT(at(start), at(sidebar));
    EXPECT_LT(at(local), std::ptrdiff_t(paths.size())) << "the local folder was asked";
}

} // namespace
