// A file of the card read on a thread of its own: it reads as the file does, opens only
// regular files, a caller can stop waiting for a card that holds its answer back, and its
// large reads tell how fast the card brings its bytes.

#include "platform/CardFile.h"
#include "platform/CardSpeed.h"
#include "platform/CardState.h"

#include "tests/support/CardHoldingAFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TenBytes(const QTemporaryDir& dir)
{
    QFile file(dir.filePath("a.mp4"));
    if (!file.open(QIODevice::WriteOnly) || file.write("0123456789") != 10)
        return {};
    return QFile::encodeName(file.fileName()).toStdString();
}

TEST(CardFile, ReadsAsTheFileAndOpensOnlyRegularFiles)
{
    QTemporaryDir dir;
    const std::string path = TenBytes(dir);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mp4"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.mp4")).constData(), 0600), 0);

    CCardFile card;
    std::uint64_t size = 0;
    ASSERT_TRUE(card.Open(path, &size));
    EXPECT_EQ(size, 10u);
    unsigned char buffer[8] = {};
    EXPECT_EQ(card.Read(3, buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "3456");
    EXPECT_EQ(card.Read(8, buffer, 8), 2);
    EXPECT_EQ(card.Read(10, buffer, 8), 0); // the end

    for (const char* name : {"folder.mp4", "pipe.mp4", "gone.mp4"}) {
        SCOPED_TRACE(name);
        CCardFile other;
        EXPECT_FALSE(other.Open(QFile::encodeName(dir.filePath(name)).toStdString(), &size));
        EXPECT_EQ(other.Read(0, buffer, 8), -1);
    }
}

TEST(CardFile, AbandonEndsTheWaitForACardThatHoldsItsAnswer)
{
    QTemporaryDir dir;
    auto card = std::make_unique<CCardFile>();
    const std::string path = TenBytes(dir);
    std::uint64_t size = 0;
    ASSERT_TRUE(card->Open(path, &size));

    const CardHoldingAFile holding(QFile::decodeName(path.c_str()));
    std::atomic<ssize_t> got {1};
    std::thread reader([&] {
        unsigned char buffer[4];
        got = card->Read(0, buffer, 4);
    });
    while (CardHoldingAFile::Waiting() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    card->Abandon();
    reader.join(); // returns while the card still holds the read
    EXPECT_EQ(got.load(), -1);
    EXPECT_EQ(CardHoldingAFile::Waiting(), 1);
    EXPECT_TRUE(card->Abandoned());
    unsigned char buffer[4];
    EXPECT_EQ(card->Read(0, buffer, 4), -1); // later calls fail at once
    card.reset(); // does not wait either: the file's thread closes it once the card answers
}

// A card that takes 50 ms over every read, however small.
ssize_t ReadIn50Ms(int fd, void* buffer, std::size_t length, off_t offset)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ::pread(fd, buffer, length, offset);
}

TEST(CardFile, LargeReadsTellHowFastTheCardBringsItsBytes)
{
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    CCardState::AddCardFolder(folder);
    QFile file(dir.filePath("a.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(256 * 1024, 'v')), 256 * 1024);
    file.close();
    const std::string path = QFile::encodeName(file.fileName()).toStdString();
    const CCardState::Card card = CCardState::CardOf(path);

    CCardFile::SetReadCall(&ReadIn50Ms);
    CCardFile reader;
    std::uint64_t size = 0;
    ASSERT_TRUE(reader.Open(path, &size));
    std::vector<unsigned char> buffer(128 * 1024);
    // Small reads measure the card's answer, not its transfer.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.Read(std::uint64_t(i) * 4096, buffer.data(), 4096), 4096);
    EXPECT_EQ(CCardSpeed::BytesPerSecond(card), 0);
    // 128 KiB in 50 ms or more: 2.6 MB/s at most.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.Read(std::uint64_t(i % 2) * buffer.size(), buffer.data(), buffer.size()), 128 * 1024);
    EXPECT_GT(CCardSpeed::BytesPerSecond(card), 0);
    EXPECT_LE(CCardSpeed::BytesPerSecond(card), 128 * 1024 * 20);
    CCardFile::SetReadCall(nullptr);
    CCardState::RemoveCardFolder(folder);
}

} // namespace
