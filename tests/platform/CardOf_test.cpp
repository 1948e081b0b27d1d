// Which card a path lies on, however it leads there: through a link (to a link, relative,
// before and after its folders were listed), into a card mounted under a folder listed before,
// through a bind mount, onto a second card mounted later. While the card is silent, every path
// that leads onto it is refused at once, and every other path answers: a local file is never
// refused for the card. Where the system refuses the walk from the cache of names, the mount
// table still tells the cards apart. The mount table is a file of the test's own; the folders,
// files and links are real, so the paths resolve as the system resolves them; and, as root,
// real mounts in a mount namespace of the test's own.

#include "platform/AbandonableWorker.h"
#include "platform/CachedPath.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include "tests/support/HeldCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Device numbers that no disk of the machine running the tests is likely to have.
const CCardState::Card kDisk {makedev(259, 71)};
const CCardState::Card kCard {makedev(179, 71)};
const CCardState::Card kSecondCard {makedev(179, 72)};

// The mount table the card's state reads while this lives: a file of the test's own.
class MountTableFile {
public:
    explicit MountTableFile(const QString& path) : m_path(QFile::encodeName(path).toStdString()) {}
    ~MountTableFile() { CCardState::SetMountTableForTesting({}); }
    MountTableFile(const MountTableFile&) = delete;
    MountTableFile& operator=(const MountTableFile&) = delete;

    // Mounts the folder root of card's file system, of type fsType, at point.
    bool Mount(CCardState::Card card, const std::string& point, const char* fsType, const std::string& root = "/")
    {
        m_lines += std::to_string(++m_id) + " 1 " + std::to_string(major(card.device)) + ":"
            + std::to_string(minor(card.device)) + " " + root + " " + point + " rw - " + fsType + " /dev/card rw\n";
        QFile file(QFile::decodeName(m_path.c_str()));
        if (!file.open(QIODevice::WriteOnly) || file.write(m_lines.c_str()) != qint64(m_lines.size()))
            return false;
        file.close();
        CCardState::SetMountTableForTesting(m_path);
        return true;
    }

private:
    std::string m_path;
    std::string m_lines;
    int m_id = 20;
};

// The card falls silent as when a call it held was let go late; it answers again when this goes.
class SilentDevice {
public:
    explicit SilentDevice(CCardState::Card card) : m_card(card), m_call(CCardState::CallStarted(card))
    {
        std::this_thread::sleep_for(CardTimeLimits::kHeldBySilentCard + 100ms);
        CCardState::CallAbandoned(card, m_call, [gate = m_gate] { gate->Wait(); });
    }
    ~SilentDevice()
    {
        m_gate->Open();
        CCardState::CallReturned(m_card, m_call);
        EXPECT_TRUE(Eventually([this] { return CCardState::Answers(m_card); }));
    }
    SilentDevice(const SilentDevice&) = delete;
    SilentDevice& operator=(const SilentDevice&) = delete;

private:
    CCardState::Card m_card;
    CCardState::CallId m_call;
    std::shared_ptr<HeldCall> m_gate = std::make_shared<HeldCall>();
};

struct Case {
    const char* what;
    std::string path;
    std::optional<CCardState::Card> card; // nothing: a card of its own, none of the devices
};

// Each path's card, with silent the card that is silent and devices those the paths are on; a
// path on the silent card is refused at once, any other is asked.
void ExpectCards(const std::vector<Case>& cases, CCardState::Card silent, const std::vector<CCardState::Card>& devices)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.path);
        const CCardState::Card card = CCardState::CardOf(c.path);
        if (c.card) {
            EXPECT_EQ(card.device, c.card->device);
        } else {
            for (const CCardState::Card device : devices)
                EXPECT_NE(card.device, device.device);
        }
        const bool onSilentCard = c.card == silent;
        EXPECT_EQ(CCardState::Answers(c.path), !onSilentCard);
        auto ran = std::make_shared<bool>(false);
        EXPECT_EQ(CAbandonableWorker::RunWithin(5s, [ran] { *ran = true; }, {c.path}), !onSilentCard);
        EXPECT_EQ(*ran, !onSilentCard);
    }
}

bool MakeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QFile(path).open(QIODevice::WriteOnly);
}

// Under top, the card and a second card mounted side by side in the user's media folder, a
// file beside them and one on the local disk.
std::vector<Case> CardsSideBySide(const std::string& top)
{
    return {
        {"the card", top + "/media/user/CARD/DCIM/a.mp4", kCard},
        {"a second card in the same folder", top + "/media/user/CARD2/DCIM/c.mp4", kSecondCard},
        {"beside the cards", top + "/media/user/notes.txt", kDisk},
        {"the local disk", top + "/home/b.mp4", kDisk},
    };
}

TEST(CardOf, EveryPathThatLeadsOntoTheCardIsItsAndNoOtherIsRefusedWhileItIsSilent)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string top = QFile::encodeName(base.path()).toStdString();
    const std::string card = top + "/media/user/CARD";
    for (const char* file : {"media/user/CARD/DCIM/a.mp4", "media/user/CARD/config.bin", "media/user/CARD2/DCIM/c.mp4",
                             "media/user/notes.txt",
                             "home/b.mp4", "bind/a.mp4"})
        ASSERT_TRUE(MakeFile(base.filePath(QString::fromLatin1(file))));
    const struct {
        const char* link;
        std::string target;
    } links[] = {
        {"home/dashcam", card},        // ~/dashcam -> the card's mount point
        {"home/again", top + "/home/dashcam"}, // a link to a link
        {"home/relative", "../media/user/CARD"},
        {"home/into", card + "/DCIM"}, // into a folder of the card
    };
    for (const auto& l : links)
        ASSERT_EQ(::symlink(l.target.c_str(), (top + "/" + l.link).c_str()), 0) << l.link;

    MountTableFile table(base.filePath("mountinfo"));
    ASSERT_TRUE(table.Mount(kDisk, "/", "ext4"));
    ASSERT_TRUE(table.Mount(kCard, card, "vfat"));
    ASSERT_TRUE(table.Mount(kCard, top + "/bind", "vfat", "/DCIM")); // the card's DCIM bound there
    const SilentDevice silent(kCard);

    // Nothing listed yet: the links lead onto the card whatever disk holds them.
    ExpectCards({
        {"the local disk", top + "/home/b.mp4", kDisk},
        {"the folder holding the links", top + "/home", kDisk},
        {"the card's mount point", card + "/DCIM/a.mp4", kCard},
        {"a link to the mount point", top + "/home/dashcam", kCard},
        {"a file through the link", top + "/home/dashcam/DCIM/a.mp4", kCard},
        {"a link to a link", top + "/home/again/DCIM/a.mp4", kCard},
        {"a relative link", top + "/home/relative/DCIM/a.mp4", kCard},
        {"a link into the card", top + "/home/into/a.mp4", kCard},
        {"\"..\" where the link leads, not by the text", top + "/home/into/../DCIM/a.mp4", kCard},
        {"\"..\" out of the card", top + "/home/dashcam/../notes.txt", kDisk},
        {"a bind mount", top + "/bind/a.mp4", kCard},
        {"a name nobody looked up, where links may be", top + "/home/unheard-of/a.mp4", std::nullopt},
        {"a name nobody looked up on the card, which holds no links", card + "/DCIM/unheard-of.mp4", kCard},
    }, kCard, {kDisk, kCard});

    // Open listed the home folder and the user's media folder on the disk, and the card
    // through the link.
    CCardState::Learned(top + "/home", kDisk.device);
    CCardState::Learned(top + "/media/user", kDisk.device);
    CCardState::Learned(top + "/home/dashcam/DCIM/", kCard.device);
    ExpectCards({
        {"the local disk", top + "/home/b.mp4", kDisk},
        {"a card mounted under a folder listed", card + "/config.bin", kCard},
        {"a link in a folder listed", top + "/home/dashcam/DCIM/a.mp4", kCard},
        {"a link to a link", top + "/home/again/DCIM/a.mp4", kCard},
        {"a relative link", top + "/home/relative/DCIM/a.mp4", kCard},
        {"a link into the card", top + "/home/into/a.mp4", kCard},
        {"beside the card", top + "/media/user/notes.txt", kDisk},
    }, kCard, {kDisk, kCard});

    // A second card mounted later under the folder listed: its own device, which answers.
    ASSERT_TRUE(table.Mount(kSecondCard, top + "/media/user/CARD2", "exfat"));
    ExpectCards(CardsSideBySide(top), kCard, {kDisk, kCard, kSecondCard});
}

// A call on a path through a name the cache does not know (a link, for all it can tell) is
// counted against a card of its own: held and let go, it silences that path's card, so later
// calls on the path fail at once, and never the disk that holds the name.
TEST(CardOf, ACallThroughANameNotKnownSilencesACardOfItsOwnNotTheDisk)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string top = QFile::encodeName(base.path()).toStdString();
    ASSERT_TRUE(MakeFile(base.filePath("home/b.mp4")));
    MountTableFile table(base.filePath("mountinfo"));
    ASSERT_TRUE(table.Mount(kDisk, "/", "ext4"));
    const std::string unknown = top + "/home/not-looked-up/DCIM/a.mp4";
    const std::string local = top + "/home/b.mp4";
    auto gate = std::make_shared<HeldCall>();
    const auto held = [gate] { gate->Wait(); };
    EXPECT_FALSE(CAbandonableWorker::RunWithin(CardTimeLimits::kHeldBySilentCard + 100ms, held, {unknown, held}));
    EXPECT_FALSE(CCardState::Answers(unknown));
    auto ran = std::make_shared<bool>(false);
    EXPECT_FALSE(CAbandonableWorker::RunWithin(5s, [ran] { *ran = true; }, {unknown}));
    EXPECT_FALSE(*ran);
    EXPECT_TRUE(CCardState::Answers(kDisk));
    EXPECT_TRUE(CCardState::Answers(local));
    EXPECT_TRUE(CAbandonableWorker::RunWithin(5s, [ran] { *ran = true; }, {local}));
    EXPECT_TRUE(*ran);
    gate->Open();
    EXPECT_TRUE(Eventually([&] { return CCardState::Answers(unknown); }));
}

// A save let go in its rename is the reason a question waits on its card, also for a path
// through a name the cache no longer knows (a card of its own), which waits first on the folder
// resolved on that card, and also when the save's own path was such a name; never for a path on
// the disk beside it.
TEST(CardOf, ASaveHeldInItsRenameIsWhyANameNotKnownOnItsCardWaits)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string top = QFile::encodeName(base.path()).toStdString();
    ASSERT_TRUE(MakeFile(base.filePath("card/config.bin")));
    ASSERT_TRUE(MakeFile(base.filePath("home/b.mp4")));
    MountTableFile table(base.filePath("mountinfo"));
    ASSERT_TRUE(table.Mount(kDisk, "/", "ext4"));
    ASSERT_TRUE(table.Mount(kCard, top + "/card", "fuse.card")); // may hold links: names need the cache
    const std::string unknown = top + "/card/not-looked-up/DCIM";
    ASSERT_FALSE(CCardState::CardOf(unknown) == kCard) << "the name is known after all";
    // The save's own path known, and not known (a card of its own: its folder's device tells).
    for (const std::string& saved : {top + "/card/config.bin", top + "/card/not-looked-up.bin"}) {
        SCOPED_TRACE(saved);
        const CCardState::Card card = CCardState::CardOf(saved);
        const CCardState::CallId save = CCardState::CallStarted(card);
        CCardState::CallFinishingSave(card, save, saved);
        EXPECT_TRUE(CCardState::FinishingSave(top + "/card/config.bin"));
        EXPECT_TRUE(CCardState::FinishingSave(unknown));
        EXPECT_FALSE(CCardState::FinishingSave(top + "/home/b.mp4"));
        EXPECT_FALSE(CCardState::FinishingSave(top + "/home/not-looked-up/b.mp4"));
        CCardState::CallReturned(card, save);
        EXPECT_FALSE(CCardState::FinishingSave(unknown));
    }
}

// The errno that the system's refusal of the walk from the cache sets.
int g_refusal = 0;

int RefusedOpenCached(int, const char*)
{
    errno = g_refusal;
    return -1;
}

// The walk from the cache stands refused while this lives.
class RefusedCache {
public:
    RefusedCache() { SetOpenCachedForTesting(&RefusedOpenCached); }
    ~RefusedCache() { SetOpenCachedForTesting(nullptr); }
    RefusedCache(const RefusedCache&) = delete;
    RefusedCache& operator=(const RefusedCache&) = delete;
};

// Where the system refuses the walk from the cache (no openat2, no RESOLVE_CACHED, a filter
// that refuses it), the mount table and the path's text tell the cards apart: two cards mounted
// under one folder, and the disk beside them, are three, and a folder learned through a link
// leads onto the card. A path through a link is never the disk that holds the link: the link
// is followed where the disk answers, and is a card of its own where it is not known to.
TEST(CardOf, WithoutTheCacheTheMountTableTellsTheCardsApart)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string top = QFile::encodeName(base.path()).toStdString();
    const std::string card = top + "/media/user/CARD";
    for (const char* file :
         {"media/user/CARD/DCIM/a.mp4", "media/user/CARD2/DCIM/c.mp4", "media/user/notes.txt", "home/b.mp4"})
        ASSERT_TRUE(MakeFile(base.filePath(QString::fromLatin1(file))));
    ASSERT_EQ(::symlink(card.c_str(), (top + "/home/dashcam").c_str()), 0);
    MountTableFile table(base.filePath("mountinfo"));
    ASSERT_TRUE(table.Mount(kDisk, "/", "ext4"));
    ASSERT_TRUE(table.Mount(kCard, card, "vfat"));
    ASSERT_TRUE(table.Mount(kSecondCard, top + "/media/user/CARD2", "exfat"));
    const SilentDevice silent(kCard);
    const RefusedCache refused;
    for (const int refusal : {ENOSYS, EINVAL, EPERM}) {
        SCOPED_TRACE(std::strerror(refusal));
        g_refusal = refusal;
        ExpectCards(CardsSideBySide(top), kCard, {kDisk, kCard, kSecondCard});
        ExpectCards({
            {"a link to the card", top + "/home/dashcam", kCard},
            {"a file through the link", top + "/home/dashcam/DCIM/a.mp4", kCard},
            {"\"..\" out of the card through the link", top + "/home/dashcam/../notes.txt", kDisk},
        }, kCard, {kDisk, kCard, kSecondCard});
        {
            // The disk that holds the link holds a call: its names are not asked.
            const CCardState::CallId busy = CCardState::CallStarted(kDisk);
            ExpectCards({{"a file through the link", top + "/home/dashcam/DCIM/a.mp4", std::nullopt}}, kCard,
                {kDisk, kCard, kSecondCard});
            CCardState::CallReturned(kDisk, busy);
        }
    }
    // The folder scan's answer, learned by the path's text, takes the link onto the card.
    CCardState::Learned(top + "/home/dashcam/DCIM", kCard.device);
    ExpectCards({
        {"a folder learned through a link", top + "/home/dashcam/DCIM/a.mp4", kCard},
        {"beside the link", top + "/home/b.mp4", kDisk},
    }, kCard, {kDisk, kCard, kSecondCard});
}

// Set in the copy of the test program that runs in a mount namespace of its own.
constexpr char kInMountNamespace[] = "TAVO_CARD_OF_IN_MOUNT_NAMESPACE";

CCardState::Card DeviceHolding(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {std::uint64_t(status.st_dev)};
}

// Real mounts, in the mount namespace of the test's own: a card mounted under a folder listed
// before, reached through links and a bind mount, and a second card mounted later beside it.
void ExpectRealMountsToLeadToTheirDevices()
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string top = QFile::encodeName(base.path()).toStdString();
    const std::string card = top + "/media/user/CARD";
    const std::string secondCard = top + "/media/user/CARD2";
    for (const char* folder : {"media/user/CARD", "media/user/CARD2", "bind"})
        ASSERT_TRUE(QDir().mkpath(base.filePath(QString::fromLatin1(folder))));
    for (const char* file : {"home/b.mp4", "media/user/notes.txt"})
        ASSERT_TRUE(MakeFile(base.filePath(QString::fromLatin1(file))));
    ASSERT_EQ(::symlink(card.c_str(), (top + "/home/dashcam").c_str()), 0);
    ASSERT_EQ(::symlink("../media/user/CARD", (top + "/home/relative").c_str()), 0);
    const CCardState::Card disk = DeviceHolding(top);
    CCardState::Learned(top + "/media/user", dev_t(disk.device)); // listed before the card came
    EXPECT_EQ(CCardState::CardOf(card), disk);

    if (::mount("tavo-card", card.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a card here: " << std::strerror(errno);
    ASSERT_TRUE(MakeFile(QFile::decodeName((card + "/DCIM/a.mp4").c_str())));
    ASSERT_EQ(::mount(card.c_str(), (top + "/bind").c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::mount("tavo-card-2", secondCard.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    ASSERT_TRUE(MakeFile(QFile::decodeName((secondCard + "/c.mp4").c_str())));
    const CCardState::Card onCard = DeviceHolding(card + "/DCIM/a.mp4");
    const CCardState::Card onSecondCard = DeviceHolding(secondCard + "/c.mp4");
    {
        const SilentDevice silent(onCard);
        ExpectCards({
            {"the local disk", top + "/home/b.mp4", disk},
            {"a card mounted under a folder listed", card + "/DCIM/a.mp4", onCard},
            {"a link to it", top + "/home/dashcam/DCIM/a.mp4", onCard},
            {"a relative link", top + "/home/relative/DCIM/a.mp4", onCard},
            {"a bind mount", top + "/bind/DCIM/a.mp4", onCard},
            {"a second card mounted later under the folder listed", secondCard + "/c.mp4", onSecondCard},
            {"beside the cards", top + "/media/user/notes.txt", disk},
        }, onCard, {disk, onCard, onSecondCard});
    }
    for (const std::string& mounted : {top + "/bind", secondCard, card})
        EXPECT_EQ(::umount2(mounted.c_str(), MNT_DETACH), 0) << mounted;
}

// As root, in a private mount namespace of a copy of this program of its own (the test program
// has threads, which cannot leave the namespace they share).
TEST(CardOf, RealMountsLeadToTheirDevices)
{
    if (qEnvironmentVariableIsSet(kInMountNamespace)) {
        ExpectRealMountsToLeadToTheirDevices();
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a card needs root";
    const QStringList privateNamespace {"--mount", "--propagation", "private"};
    QProcess probe;
    probe.start("unshare", privateNamespace + QStringList {"true"});
    if (!probe.waitForFinished(-1) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no mount namespace of its own here: " << probe.errorString().toStdString() << " "
                     << probe.readAllStandardError().toStdString();
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInMountNamespace, "1");
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start("unshare", privateNamespace
                   + QStringList {QCoreApplication::applicationFilePath(), "--gtest_filter=CardOf.RealMountsLeadToTheirDevices"});
    ASSERT_TRUE(copy.waitForFinished(-1));
    const std::string output = copy.readAll().toStdString();
    ASSERT_EQ(copy.exitCode(), 0) << output;
    if (output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << output;
}

} // namespace
