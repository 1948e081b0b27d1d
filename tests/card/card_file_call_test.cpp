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
    // Where the card holds the write: before it starts (so before the rename), or in the
    // folder's sync, after the new file took the old one's name.
    struct Case {
        const char* what;
        bool holdAfterRename;
        CardAnswer answer;
        const char* finalBytes;
    };
    const Case cases[] = {
        {"held before the rename", false, CardAnswer::NotAnswering, "old"},
        {"held after the rename", true, CardAnswer::Answered, "new"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.bin");
        WriteBytes(path, "old");
        auto gate = std::make_shared<HeldCall>();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        const CardFileCall::ReplaceWrite write = [gate, returned, hold = c.holdAfterRename](const QString& target,
                                                     const QByteArray& bytes, const auto& syncFolder, const auto& mayReplace) {
            if (!hold)
                gate->Wait();
            const ConfigWriteResult written = WriteConfigFile(target, bytes, [&](const QByteArray& folder) {
                const int synced = syncFolder(folder);
                if (hold)
                    gate->Wait();
                return synced;
            }, mayReplace);
            *returned = true;
            return written;
        };
        const CardFileCall::Replaced replaced = CardFileCall::Replace(path, "new", 50ms, std::nullopt, write);
        EXPECT_EQ(replaced.answer, c.answer) << c.what;
        EXPECT_EQ(replaced.written.ok, c.answer == CardAnswer::Answered) << c.what;
        gate->Open();
        ASSERT_TRUE(Eventually([&] { return returned->load(); })) << c.what;
        EXPECT_EQ(ReadAll(path), QByteArray(c.finalBytes)) << c.what;
        EXPECT_EQ(NamesIn(dir), QStringList {"config.bin"}) << c.what; // no temporary file left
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
