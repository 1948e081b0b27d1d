// A window's call on a card's file: a card that holds it is left behind within the limit and
// told apart from one that failed, and a write let go never leaves a half-written file, nor
// is reported failed once its new file took the old one's name.

#include "card/CardFileCall.h"
#include "log_fixture.h"

#include "tests/support/HeldCall.h"
#include "tests/support/SilentCard.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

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

TEST(CardFileCall, AWriteLetGoLeavesTheOldFileOrTheWholeNewOne)
{
    // Where the card holds the write: before it starts (so before the rename), in the rename
    // (its call won the race to it: it can no longer be called back), or in the folder's sync,
    // after the new file took the old one's name.
    enum class HeldAt { Start, Rename, Sync };
    struct Case {
        const char* what;
        HeldAt at;
        CardAnswer answer;
        const char* finalBytes;
    };
    const Case cases[] = {
        {"held before the rename", HeldAt::Start, CardAnswer::NotAnswering, "old"},
        {"held in the rename", HeldAt::Rename, CardAnswer::Answered, "new"},
        {"held after the rename", HeldAt::Sync, CardAnswer::Answered, "new"},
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
            const CardFileCall::ReplaceWrite write = [gate, returned, mayRename, at = c.at](const QString& target,
                                                         const QByteArray& bytes, const auto& syncFolder, const auto& mayReplace) {
                if (at == HeldAt::Start)
                    gate->Wait();
                const ConfigWriteResult written = WriteConfigFile(target, bytes, [&](const QByteArray& folder) {
                    const int synced = syncFolder(folder);
                    if (at == HeldAt::Sync)
                        gate->Wait();
                    return synced;
                }, [&] {
                    const bool replacing = mayReplace();
                    *mayRename = replacing;
                    if (at == HeldAt::Rename)
                        gate->Wait();
                    return replacing;
                });
                *returned = true;
                return written;
            };
            const CardFileCall::Replaced replaced = CardFileCall::Replace(path, "new", within, std::nullopt, write);
            gate->Open();
            ASSERT_TRUE(Eventually([&] { return returned->load(); })) << c.what;
            if (c.at != HeldAt::Start && !mayRename->load() && within < 20000ms)
                continue;
            EXPECT_EQ(replaced.answer, c.answer) << c.what;
            EXPECT_EQ(replaced.written.ok, c.answer == CardAnswer::Answered) << c.what;
            EXPECT_EQ(ReadAll(path), QByteArray(c.finalBytes)) << c.what;
            EXPECT_EQ(NamesIn(dir), QStringList {"config.bin"}) << c.what; // no temporary file left
            break;
        }
    }
}

TEST(CardFileCall, AWriteThatAnsweredTellsWrittenFromFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.bin");
    const CardFileCall::Replaced written = CardFileCall::Replace(path, "new", 5s);
    EXPECT_EQ(written.answer, CardAnswer::Answered);
    EXPECT_EQ(ReadAll(path), QByteArray("new"));

    const CardFileCall::Replaced failed = CardFileCall::Replace(dir.filePath("gone/config.bin"), "new", 5s);
    EXPECT_EQ(failed.answer, CardAnswer::Failed);
    EXPECT_FALSE(failed.written.errorText.isEmpty());

    const SilentCard silent(dir.path());
    const CardFileCall::Replaced held = CardFileCall::Replace(path, "newer", 5s);
    EXPECT_EQ(held.answer, CardAnswer::NotAnswering);
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
}

} // namespace
