// SD Card Format dialog on image files, driven as a user would: confirm or decline, format,
// and check the card with fsck.fat and mtools, the backup and the boxes shown.

#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/CardFileCall.h"
#include "card/FatVolumeLabel.h"
#include "dialogs/SdCardFormatDlg.h"
#include "platform/ui/MessageBox.h"
#include "../card/log_fixture.h"
#include "tests/support/SilentCard.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// One binary gibibyte, 1 << 30 = 1073741824 bytes; 8 * kGiB is the 8589934592 the confirmation
// text must show, and kGiB + kGiB / 10 gives a card of 1181116006 bytes.
constexpr qint64 kGiB = 1ll << 30;

class SdCardFormatDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.filePath("card"));
        configPath = dir.filePath("card/config.bin");
        config = QByteArray(500, '\0');
        // Fills config.bin with varied, non-uniform bytes, so a restored copy that lost, shifted
        // or zeroed data fails the compare; i * 13 + 1 wraps when cast to char, e.g. i = 20 gives
        // 261, stored as 5.
        for (int i = 0; i < config.size(); ++i)
            config[i] = char(i * 13 + 1);
        ASSERT_TRUE(WriteFileAt(configPath, config));
        image = dir.filePath("card.img");
    }

    // Opens the dialog for the card's config.bin with `volume` as what gets formatted.
    void Open(const QString& drivePath, const QString& volume)
    {
        // Backups go under the test's temporary folder, which is not created here; the silent-card
        // test checks that it is still absent afterwards.
        dlg.backupFolder = [this] { return dir.filePath("private/card-backups"); };
        // A stub that reports false for every path and does nothing, so formatting an image file
        // never reaches a real device.
        dlg.unmountDevice = [](const QString&) { return false; };
        // The drive must be given before Create: opening on a missing image already shows a box
        // (see UnavailableDrive).
        dlg.PrepareForDrive(drivePath, volume);
        dlg.Create();
    }
    void PressStart() { QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton); }
    QComboBox* Combo(int id) { return dlg.Item<QComboBox>(id); }

    QTemporaryDir dir;
    QString configPath;
    QByteArray config;
    QString image;
    // Starts with IDYES as its answer, so confirmations are accepted unless a test queues other
    // answers first.
    MessageBoxRecorder boxes{IDYES};
    CSdCardFormatDlg dlg;
};

} // namespace

TEST_F(SdCardFormatDialog, FormatsAnEightGigabyteCardAndPutsTheSettingsBack)
{
    ASSERT_TRUE(MakeSparseImage(image, 8 * kGiB));
    Open(configPath, image);
    ASSERT_TRUE(boxes.Shown().empty());
    // On 8 GiB the only cluster size offered is 64K, and fsck later confirms 65536 bytes per
    // cluster.
    EXPECT_EQ(Combo(3804)->currentText(), "64K");
    EXPECT_EQ(Combo(3804)->count(), 1);
    EXPECT_EQ(Combo(3805)->count(), 1);
    EXPECT_EQ(Combo(3805)->itemText(0), "FAT32");
    // The blank sparse image holds no file system, so FAT32 is listed but not selected.
    EXPECT_EQ(Combo(3805)->currentIndex(), -1); // no FAT32 on the card yet
    EXPECT_FALSE(dlg.GetDlgItem(3802)->isVisible());
    EXPECT_FALSE(dlg.GetDlgItem(3803)->isVisible());

    PressStart();
    // Three boxes in order: the erase confirmation, the completion notice (string 310) and the
    // question about putting config.bin back.
    ASSERT_EQ(boxes.Shown().size(), 3u);
    const MessageBoxRequest& confirm = boxes.Shown()[0];
    EXPECT_EQ(confirm.caption, "SD Card Format");
    EXPECT_EQ(confirm.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(confirm.text.contains(image));
    EXPECT_TRUE(confirm.text.contains("(8.0 GiB, 8589934592 bytes, ")) << confirm.text.toStdString();
    EXPECT_TRUE(confirm.text.contains("no FAT volume"));
    EXPECT_TRUE(confirm.text.contains("\"TAVO\""));
    EXPECT_EQ(boxes.Shown()[1].text, LoadOwnString(310));
    EXPECT_EQ(boxes.Shown()[1].type & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_TRUE(boxes.Shown()[2].text.contains("config.bin"));
    EXPECT_FALSE(dlg.isVisible());
    // A finished format closes the dialog with result 0, not IDOK.
    EXPECT_EQ(dlg.result(), 0);

    // -n only checks and never repairs; -v makes it print the cluster size checked below.
    const ToolRun fsck = RunTool("fsck.fat", {"-n", "-v", image});
    EXPECT_EQ(fsck.exitCode, 0) << fsck.output.toStdString();
    EXPECT_TRUE(fsck.output.contains("65536 bytes per cluster")) << fsck.output.toStdString();
    const ToolRun mdir = RunTool("mdir", {"-i", image, "::"});
    EXPECT_TRUE(mdir.output.contains("Volume in drive : is TAVO")) << mdir.output.toStdString();
    const QString copy = dir.filePath("restored.bin");
    // Copies config.bin out of the image so its bytes can be compared with those written in SetUp.
    EXPECT_EQ(RunTool("mcopy", {"-i", image, "::config.bin", copy}).exitCode, 0);
    EXPECT_EQ(ReadAll(copy), config);

    // The backup lives on in a folder only the user can read, under a name of its own.
    const QString backup = dlg.BackupPath();
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_EQ(ReadAll(backup), config);
    EXPECT_TRUE(QFileInfo(backup).fileName().startsWith("config-"));
    const QFileDevice::Permissions folder = QFileInfo(QFileInfo(backup).absolutePath()).permissions();
    // 0x7077 keeps the owner, group and other bits and drops Qt's "user" bits; only the owner's
    // read, write and execute may remain.
    EXPECT_EQ(folder & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SdCardFormatDialog, DecliningTheConfirmationErasesNothing)
{
    ASSERT_TRUE(MakeSparseImage(image, kGiB + kGiB / 10));
    ASSERT_EQ(RunTool("mkfs.fat", {"-F", "32", "-n", "OLDCARD", image}).exitCode, 0);
    // Sector 0 is saved so the test can prove that declining wrote nothing.
    const QByteArray before = ReadSector(image, 0);
    Open(configPath, image);
    EXPECT_EQ(Combo(3805)->currentIndex(), 0); // the card holds FAT32
    // A card of about 1.1 GiB gets 16K clusters, not the 64K chosen for 8 GiB.
    EXPECT_EQ(Combo(3804)->currentText(), "16K");

    boxes.QueueAnswer(IDNO);
    PressStart();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("label \"OLDCARD\"")) << boxes.Shown()[0].text.toStdString();
    EXPECT_EQ(ReadSector(image, 0), before);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->isEnabled());
    EXPECT_TRUE(dlg.BackupPath().isEmpty());
}

// 256 MiB cannot hold 65536 clusters of 16K: the failure box names the error code and the
// dialog stays open for another try.
TEST_F(SdCardFormatDialog, TooSmallCardReportsTheFailure)
{
    // 256 MiB is 268435456 bytes, while 65536 clusters of 16K need 1 GiB, so formatting must fail.
    ASSERT_TRUE(MakeSparseImage(image, 256ll << 20));
    Open(configPath, image);
    EXPECT_EQ(Combo(3804)->currentText(), "16K");
    PressStart();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The failure text is string 309, the error code in brackets, a blank line in CRLF form, then
    // string 311.
    EXPECT_EQ(boxes.Shown()[1].text, LoadOwnString(309) + " (22)\r\n\r\n" + LoadOwnString(311));
    EXPECT_EQ(boxes.Shown()[1].type & MB_ICONMASK, MB_ICONWARNING);
    // The sparse image's first sector is still all zeros, so the failed format wrote no boot
    // sector.
    EXPECT_EQ(ReadSector(image, 0), QByteArray(512, '\0'));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->isEnabled());
}

TEST_F(SdCardFormatDialog, UnavailableDrive)
{
    // The image does not exist, so the box appears while the dialog is being created, before any
    // click.
    Open(configPath, dir.filePath("missing.img"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The selected drive is unavailable");
    EXPECT_EQ(Combo(3804)->count(), 0);
    EXPECT_EQ(Combo(3805)->count(), 0);
    PressStart();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "The selected drive is unavailable");
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(SdCardFormatDialog, DecliningTheRestoreLeavesTheBackupOnly)
{
    ASSERT_TRUE(MakeSparseImage(image, kGiB + kGiB / 10));
    Open(configPath, image);
    // Answers are used in the order the boxes appear.
    boxes.QueueAnswer(IDYES); // erase
    boxes.QueueAnswer(IDOK);  // complete
    boxes.QueueAnswer(IDNO);  // put config.bin back
    PressStart();
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_FALSE(RunTool("mdir", {"-i", image, "::"}).output.contains("CONFIG"));
    EXPECT_EQ(ReadAll(dlg.BackupPath()), config);
    // value_or("?") makes a missing label fail the compare rather than throw.
    EXPECT_EQ(FatVolumeLabel::Read(image).value_or("?"), QByteArray("TAVO"));
}

// Given a folder on the card rather than its config.bin, there is nothing to back up.
TEST_F(SdCardFormatDialog, DriveRootHasNothingToBackUp)
{
    ASSERT_TRUE(MakeSparseImage(image, kGiB + kGiB / 10));
    // The trailing slash marks a folder, so there is no config.bin to save and no restore question
    // follows.
    Open(dir.filePath("card/"), image);
    PressStart();
    ASSERT_EQ(boxes.Shown().size(), 2u); // confirm, complete
    EXPECT_TRUE(dlg.BackupPath().isEmpty());
    EXPECT_EQ(RunTool("fsck.fat", {"-n", image}).exitCode, 0);
}

// A card formatted exFAT leaves the file-system choice empty; Start still makes it FAT32.
TEST_F(SdCardFormatDialog, ExFatCardIsFormattedAsFat32)
{
    // Writes by hand a first sector that reads as exFAT: the file-system name in its header and
    // the closing signature bytes, with the rest left zero.
    ASSERT_TRUE(MakeSparseImage(image, kGiB + kGiB / 10));
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray boot(512, '\0');
        boot.replace(0, 11, QByteArray("\xEB\x76\x90" "EXFAT   ", 11));
        boot[510] = char(0x55);
        boot[511] = char(0xAA);
        f.write(boot);
    }
    Open(dir.filePath("card/"), image);
    EXPECT_EQ(Combo(3805)->currentIndex(), -1);
    EXPECT_EQ(Combo(3805)->itemText(0), "FAT32");
    PressStart();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, LoadOwnString(310));
    EXPECT_EQ(RunTool("fsck.fat", {"-n", image}).exitCode, 0);
}

// A card that stopped answering, when the dialog opens or once it shows, before Start erases
// anything: the dialog says so, formats and backs up nothing, and still takes a click.
TEST_F(SdCardFormatDialog, ASilentCardIsToldAndNothingIsFormatted)
{
    GetResourceManager()->SetText(kCardNotAnsweringText, QStringLiteral("The SD card does not answer."));
    // Covers both timings: silent before Create and silent only after the dialog is built.
    for (const bool silentAtOpen : {true, false}) {
        SCOPED_TRACE(silentAtOpen ? "silent when the dialog opens" : "silent once it shows");
        // Each case gets its own folder and image, so silencing one card cannot affect the
        // fixture's shared folder.
        QTemporaryDir cardDir;
        const QString cardImage = cardDir.filePath("card.img");
        ASSERT_TRUE(MakeSparseImage(cardImage, kGiB + kGiB / 10));
        const QString cardConfig = cardDir.filePath("config.bin");
        ASSERT_TRUE(WriteFileAt(cardConfig, config));
        MessageBoxRecorder shown {IDYES};
        CSdCardFormatDlg dialog;
        dialog.backupFolder = [this] { return dir.filePath("private/card-backups"); };
        dialog.unmountDevice = [](const QString&) { return false; };
        dialog.PrepareForDrive(cardConfig, cardImage);
        // Held in an optional so the silent card can start at either point and ends with the
        // iteration.
        std::optional<SilentCard> silent;
        if (silentAtOpen)
            silent.emplace(cardDir.path());
        dialog.Create();
        if (!silentAtOpen)
            silent.emplace(cardDir.path());
        QTest::mouseClick(dialog.Item<QPushButton>(IDOK), Qt::LeftButton);

        ASSERT_FALSE(shown.Shown().empty());
        // Only the last box is checked, since a box may already have appeared at Create.
        EXPECT_EQ(shown.Shown().back().text, "The SD card does not answer.");
        // No box warning that data "will be erased" may appear, so the confirmation was never
        // reached.
        EXPECT_TRUE(std::none_of(shown.Shown().begin(), shown.Shown().end(),
            [](const MessageBoxRequest& box) { return box.text.contains("will be erased"); }));
        EXPECT_TRUE(dialog.BackupPath().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("private/card-backups")));
        QFile written(cardImage);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // 1 << 16 is 65536 bytes; all of them must still be zero.
        EXPECT_EQ(written.read(1 << 16), QByteArray(1 << 16, '\0')); // no boot sector written
        EXPECT_EQ(ReadAll(cardConfig), config);
        // The dialog must still answer Cancel and close after the silent-card box.
        dialog.show();
        QTest::mouseClick(dialog.Item<QPushButton>(IDCANCEL), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    }
}
