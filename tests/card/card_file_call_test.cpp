// A window's call on a card's file: a card that holds it is left behind within the limit and
// told apart from one that failed, and a write let go never leaves a half-written file; one
// held in its rename is reported neither saved nor failed until the card answers, and keeps
// later saves to its card back meanwhile.

#include "card/CardFileCall.h"
#include "log_fixture.h"

#include "tests/support/HeldCall.h"
#include "tests/support/HeldWrites.h"
#include "tests/support/SilentCard.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A folder that stands for a card of its own while this lives.
class StandIn {
public:
    explicit StandIn(const QString& folder) : m_folder(QFile::encodeName(folder).toStdString())
    {
        CCardState::AddCardFolder(m_folder);
    }
    ~StandIn() { CCardState::RemoveCardFolder(m_folder); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    const std::string m_folder;
};

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The names in the folder, hidden ones (a write's temporary file) included.
QStringList NamesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(CardFileCall, AskTellsAHeldCallFromAnAnsweredOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.bin");
    EXPECT_EQ(CardFileCall::Ask<int>(path, 5s, [] { return 7; }), std::optional<int>(7));

    auto gate = std::make_shared<HeldCall>();
    EXPECT_EQ(CardFileCall::Ask<int>(path, 50ms, [gate] { gate->Wait(); return 7; }), std::nullopt);
    gate->Open();

    // A card known to hold its calls is not asked at all.
    const SilentCard silent(dir.path());
    ASSERT_TRUE(silent.Silent());
    std::atomic<bool> asked {false};
    EXPECT_EQ(CardFileCall::Ask<int>(path, 5s, [&asked] { asked = true; return 7; }), std::nullopt);
    EXPECT_FALSE(asked.load());
}

// How a held save's end reaches the caller: nothing until the card lets it go, then once.
struct Ending {
    std::optional<ConfigWriteResult> written;
    int told = 0;
};

std::shared_ptr<Ending> Watch(const CardFileCall::Replaced& replaced)
{
    auto ending = std::make_shared<Ending>();
    if (replaced.held)
        replaced.held->WhenEnded([ending](const ConfigWriteResult& written) {
            ending->written = written;
            ++ending->told;
        });
    return ending;
}

TEST(CardFileCall, AWriteLetGoLeavesTheOldFileOrTheWholeNewOne)
{
    // Where the card holds the write: before it starts (so before the rename), in the rename
    // (its call won the race to it: it can no longer be called back), or in the folder's sync,
    // after the new file took the old one's name; and how the step it held then ends.
    enum class HeldAt { Start, Rename, Sync };
    enum class Then { Goes, Fails };
    struct Case {
        const char* what;
        HeldAt at;
        Then then;
        CardFileCall::SaveOutcome outcome;
        std::optional<bool> endsSaved; // how the held save ends, when the caller hears of it
        const char* finalBytes;
    };
    using O = CardFileCall::SaveOutcome;
    const Case cases[] = {
        {"held before the rename", HeldAt::Start, Then::Goes, O::NotAnswering, std::nullopt, "old"},
        {"held in the rename, which then lands", HeldAt::Rename, Then::Goes, O::StillHeld, true, "new"},
        {"held in the rename, which then fails", HeldAt::Rename, Then::Fails, O::StillHeld, false, "old"},
        {"held in the folder's sync, which then lands", HeldAt::Sync, Then::Goes, O::StillHeld, true, "new"},
        {"held in the folder's sync, which then fails", HeldAt::Sync, Then::Fails, O::StillHeld, false, "new"},
    };
    for (const Case& c : cases) {
        // The case holds once the write reached its hold point before the limit passed; a
        // machine too busy to get it there in time shows nothing of the case, so it is asked
        // again with more time.
        for (const std::chrono::milliseconds within : {50ms, 400ms, 3000ms, 20000ms}) {
            QTemporaryDir dir;
            const QString path = dir.filePath("config.bin");
            WriteBytes(path, "old");
            auto gate = std::make_shared<HeldCall>();
            auto returned = std::make_shared<std::atomic<bool>>(false);
            auto mayRename = std::make_shared<std::atomic<bool>>(false);
            const CardFileCall::ReplaceWrite write = [gate, returned, mayRename, at = c.at, then = c.then](
                                                         const QString& target, const QByteArray& bytes,
                                                         const auto& syncFolder, const auto& mayReplace) {
                if (at == HeldAt::Start)
                    gate->Wait();
                const ConfigWriteResult written = WriteConfigFile(target, bytes, [&](const QByteArray& folder) {
                    const int synced = syncFolder(folder);
                    if (at != HeldAt::Sync)
                        return synced;
                    gate->Wait();
                    return then == Then::Fails ? EIO : synced;
                }, [&] {
                    const bool replacing = mayReplace();
                    *mayRename = replacing;
                    if (at == HeldAt::Rename) {
                        gate->Wait();
                        if (then == Then::Fails)
                            DropNewFiles(target);
                    }
                    return replacing;
                });
                *returned = true;
                return written;
            };
            const CardFileCall::Replaced replaced = CardFileCall::Replace(path, "new", within, std::nullopt, write);
            const std::shared_ptr<Ending> ending = Watch(replaced);
            QCoreApplication::processEvents();
            EXPECT_EQ(ending->told, 0) << c.what << ": told before the card answered";
            gate->Open();
            ASSERT_TRUE(Eventually([&] { return returned->load(); })) << c.what;
            if (c.at != HeldAt::Start && !mayRename->load() && within < 20000ms)
                continue;
            EXPECT_EQ(replaced.outcome, c.outcome) << c.what;
            EXPECT_EQ(replaced.written.ok, c.outcome == O::Saved) << c.what;
            EXPECT_EQ(replaced.held != nullptr, c.endsSaved.has_value()) << c.what;
            if (c.endsSaved) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return ending->told > 0; }, 10000)) << c.what;
                EXPECT_EQ(ending->written->ok, *c.endsSaved) << c.what;
                EXPECT_EQ(ending->written->errorText.isEmpty(), *c.endsSaved) << c.what << ": why it failed";
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(ending->told, c.endsSaved ? 1 : 0) << c.what;
            EXPECT_EQ(ReadAll(path), QByteArray(c.finalBytes)) << c.what;
            EXPECT_EQ(NamesIn(dir), QStringList {"config.bin"}) << c.what; // no temporary file left
            break;
        }
    }
}

// A save the card holds in its rename could land over any save to its card that starts
// meanwhile: those are kept back, writing nothing, until the held one has come back; saves to
// other cards go on.
TEST(CardFileCall, ASaveHeldInItsRenameKeepsBackLaterSavesToItsCardOnly)
{
    QTemporaryDir held, other;
    const StandIn heldCard(held.path()), otherCard(other.path());
    auto gate = std::make_shared<HeldCall>();
    const CardFileCall::ReplaceWrite write = [gate](const QString& target, const QByteArray& bytes,
                                                    const auto& syncFolder, const auto& mayReplace) {
        return WriteConfigFile(target, bytes, syncFolder, [&] {
            const bool replacing = mayReplace();
            gate->Wait();
            return replacing;
        });
    };
    CardFileCall::Replaced first;
    // Asked again with more time on a machine too busy to reach the rename within the limit.
    for (const std::chrono::milliseconds within : {50ms, 400ms, 3000ms, 20000ms}) {
        first = CardFileCall::Replace(held.filePath("config.bin"), "first", within, std::nullopt, write);
        if (first.outcome == CardFileCall::SaveOutcome::StillHeld)
            break;
    }
    ASSERT_EQ(first.outcome, CardFileCall::SaveOutcome::StillHeld);
    const std::shared_ptr<Ending> ending = Watch(first);

    const CardFileCall::Replaced kept = CardFileCall::Replace(held.filePath("tavo.csv"), "csv", 5s);
    EXPECT_EQ(kept.outcome, CardFileCall::SaveOutcome::KeptBack);
    EXPECT_EQ(kept.held, nullptr);
    EXPECT_FALSE(QFile::exists(held.filePath("tavo.csv")));
    EXPECT_EQ(CardFileCall::Replace(other.filePath("tavo.csv"), "csv", 5s).outcome, CardFileCall::SaveOutcome::Saved);
    EXPECT_EQ(ReadAll(other.filePath("tavo.csv")), QByteArray("csv"));

    gate->Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ending->told > 0; }, 10000));
    EXPECT_TRUE(ending->written->ok);
    EXPECT_EQ(ReadAll(held.filePath("config.bin")), QByteArray("first"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CCardState::Answers(QFile::encodeName(held.path()).toStdString()); }, 10000));
    EXPECT_EQ(CardFileCall::Replace(held.filePath("tavo.csv"), "csv", 5s).outcome, CardFileCall::SaveOutcome::Saved);
    EXPECT_EQ(ReadAll(held.filePath("tavo.csv")), QByteArray("csv"));
}

TEST(CardFileCall, AWriteThatAnsweredTellsWrittenFromFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.bin");
    const CardFileCall::Replaced written = CardFileCall::Replace(path, "new", 5s);
    EXPECT_EQ(written.outcome, CardFileCall::SaveOutcome::Saved);
    EXPECT_EQ(ReadAll(path), QByteArray("new"));

    const CardFileCall::Replaced failed = CardFileCall::Replace(dir.filePath("gone/config.bin"), "new", 5s);
    EXPECT_EQ(failed.outcome, CardFileCall::SaveOutcome::Failed);
    EXPECT_FALSE(failed.written.errorText.isEmpty());

    const SilentCard silent(dir.path());
    const CardFileCall::Replaced held = CardFileCall::Replace(path, "newer", 5s);
    EXPECT_EQ(held.outcome, CardFileCall::SaveOutcome::NotAnswering);
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
}

} // namespace
