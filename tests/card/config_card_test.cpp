// Finding the card, reading config.bin into the image and record, and Save's completion and
// write, on folders that stand in for the removable drives.

#include "card/ConfigCardStore.h"
#include "card/ConfigField.h"
#include "card/FatVolumeLabel.h"
#include "config_golden.h"
#include "log_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <sys/mount.h>

namespace config_card_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it
// Passed unchanged to every store built in this file; no test reads it back.
const QByteArray kPassword = "24681357";

// Returns the marker text "<missing>" when the file cannot be opened, so a comparison against
// expected bytes fails visibly instead of matching an empty array.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncates, so a loop that writes a shorter image over a longer one leaves no tail of the earlier
// bytes. The ASSERTs inside this void helper end only the helper, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A card file: every word i holds 1000 + i, the model code as given.
QByteArray CardBytes(int size, std::uint32_t modelCode)
{
    // Every test card starts here. For a size of 500 there are 125 words and the loop fills words
    // 1 to 124, so offset 4 holds 1001 until the line after it replaces that with the model code.
    GoldenImage g(size);
    // The loop starts at word 1 because word 0 is written as two 16-bit halves below. For a size
    // that is not a multiple of 4, such as 427, the trailing bytes are left as GoldenImage made
    // them.
    for (int i = 1; i < size / 4; ++i)
        g.U32(4 * i, 1000u + static_cast<std::uint32_t>(i));
    // Offset 2 is where the checksum is read back further down. The 0x2222 placed there is not a
    // valid checksum, which the read test accepts.
    g.U16(0, 0x1111).U16(2, 0x2222).U32(4, modelCode);
    return g.bytes;
}

// XORs the low 16 bits, little-endian, of each 4-byte word from offset 4 onward. Word 0 is
// skipped, so storing the result at offset 2 does not change it. Example: words 1001 (0x03E9) and
// 1002 (0x03EA) alone give 0x0003.
std::uint16_t Checksum(const QByteArray& bytes)
{
    std::uint16_t sum = 0;
    // `i + 4 <= size` stops before a partial trailing word, so 1 to 3 spare bytes at the end are
    // ignored.
    for (int i = 4; i + 4 <= bytes.size(); i += 4)
        sum ^= static_cast<std::uint16_t>(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
    return sum;
}

// Each test gets its own temporary folder. The drives added to `drives` are what every attached
// store sees. `labelled` records the roots the store asked to relabel, and `labelError` is what
// that labeller answers.
class ConfigCardTest : public ::testing::Test {
protected:
    // All drive folders, images and mount points live under `dir`, so a test cannot run if it was
    // not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A folder standing in for a mounted drive.
    RemovableDrive AddDrive(const QString& name, const QString& label)
    {
        // The root keeps a trailing slash so callers can append "config.bin" directly. The device
        // path is a placeholder, used only where a test leaves the store's own labeller in place
        // and swaps in a real image.
        QDir(dir.path()).mkdir(name);
        RemovableDrive d { dir.filePath(name) + "/", label, "/dev/fake-" + name };
        drives.append(d);
        return d;
    }

    // Both lambdas capture `this` instead of a copy of the list, so drives added or removed after
    // Attach are seen by the store's next search or resolve. SaveTargetWithoutAKnownCard depends
    // on that.
    void Attach(ConfigCardStore& store)
    {
        store.SetDriveSource([this] { return drives; });
        // Each call is logged with its root and answered with `labelError`, where 0 means the
        // label was written.
        store.SetDriveLabeler([this](const RemovableDrive& d) {
            labelled.append(d.root);
            return labelError;
        });
    }

    QTemporaryDir dir;
    QList<RemovableDrive> drives;
    QStringList labelled;
    int labelError = 0;
};

TEST_F(ConfigCardTest, FindsTheFirstDriveWithAFileOfTheFamilySizeAndLabelsIt)
{
    // Both drives hold a valid 500-byte file. The first one is chosen even though only the second
    // already carries "TAVO", and only the chosen drive is relabelled.
    const RemovableDrive first = AddDrive("a", "OTHER");
    const RemovableDrive second = AddDrive("b", "TAVO");
    WriteFile(first.root + "config.bin", CardBytes(500, 1));
    WriteFile(second.root + "config.bin", CardBytes(500, 1));

    ConfigCardStore newer(ModelK300, LanguageKorean, kPassword);
    Attach(newer);
    EXPECT_TRUE(newer.FindConfigCard(false));
    EXPECT_EQ(newer.ConfigPath(), first.root + "config.bin");
    EXPECT_EQ(labelled, QStringList { first.root });

    // The older family looks for 428 bytes only.
    ConfigCardStore older(ModelK210, LanguageKorean, kPassword);
    Attach(older);
    // Both files are 500 bytes, not 428, so the older model finds no card and keeps no path.
    EXPECT_FALSE(older.FindConfigCard(false));
    EXPECT_TRUE(older.ConfigPath().isEmpty());
}

TEST_F(ConfigCardTest, NoModelFindsNoCardAndRelabelsNothing)
{
    // The window of no model (the first Select Model cancelled) looks with the older layout's
    // size; a card of that size is neither taken nor relabelled.
    const RemovableDrive card = AddDrive("a", "OTHER");
    WriteFile(card.root + "config.bin", CardBytes(428, 1));
    ConfigCardStore store(ModelNone, LanguageKorean, kPassword);
    Attach(store);
    // The tests that expect the image to be filled from the card pass true here. A false result
    // must leave the file unread and the drive unlabelled, as the checks below show.
    EXPECT_FALSE(store.FindConfigCard(true));
    EXPECT_FALSE(store.Open());
    EXPECT_FALSE(store.Initialize());
    EXPECT_TRUE(store.ConfigPath().isEmpty());
    EXPECT_TRUE(labelled.isEmpty());
    // Neither the search nor Open nor Initialize wrote to the file.
    EXPECT_EQ(ReadFile(card.root + "config.bin"), CardBytes(428, 1));
}

TEST_F(ConfigCardTest, RelabelsTheCardsFatVolume)
{
    // The drive's device is a FAT image file; the store's own labeller writes "TAVO" into it.
    const QString mkfs = QStandardPaths::findExecutable("mkfs.fat", { "/usr/sbin", "/sbin", "/usr/bin" });
    // Without mkfs.fat there is no FAT image to label, so the test is skipped, not failed.
    if (mkfs.isEmpty())
        GTEST_SKIP() << "mkfs.fat is not installed";
    const QString image = dir.filePath("card.img");
    // `-C` creates the image file itself, `-n` gives it the starting label, and 1440 is the block
    // count.
    ASSERT_EQ(QProcess::execute(mkfs, { "-C", "-n", "OLDCARD", image, "1440" }), 0);
    RemovableDrive d = AddDrive("card", "OLDCARD");
    // `drives.last()` is the entry AddDrive just appended. The local copy `d` keeps the
    // placeholder device, but only its root is used below.
    drives.last().device = image;
    WriteFile(d.root + "config.bin", CardBytes(500, 1));
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    // No SetDriveLabeler call, so the store's own labeller writes into the image.
    store.SetDriveSource([this] { return drives; });
    testing::internal::CaptureStdout();
    // A successful relabel prints nothing, hence the empty captured output.
    EXPECT_TRUE(store.FindConfigCard(false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(FatVolumeLabel::Read(image).value_or("?"), QByteArray("TAVO"));

    // A device that is no FAT volume: a diagnostic, and the card is used all the same.
    drives.last().device = dir.filePath("card/config.bin");
    ConfigCardStore again(ModelK300, LanguageKorean, kPassword);
    again.SetDriveSource([this] { return drives; });
    testing::internal::CaptureStdout();
    EXPECT_TRUE(again.FindConfigCard(false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not label volume!: " + std::string(std::strerror(EINVAL)) + "\n");
    // A failed label attempt left the card's file unchanged.
    EXPECT_EQ(ReadFile(d.root + "config.bin"), CardBytes(500, 1));
}

TEST_F(ConfigCardTest, OnlyTheExactSizeIsRecognised)
{
    struct Case {
        RecorderModel model;
        int size;
        bool found;
    };
    // Each model accepts only its own family's exact size: one byte short or over, or the other
    // family's size, is refused.
    const Case cases[] = {
        { ModelK210, 427, false }, { ModelK210, 428, true }, { ModelK210, 429, false }, { ModelK210, 500, false },
        { ModelK300, 499, false }, { ModelK300, 500, true }, { ModelK300, 501, false }, { ModelK300, 428, false },
    };
    const RemovableDrive d = AddDrive("card", "TAVO");
    for (const Case& c : cases) {
        // The same folder is reused, and truncation makes each case see exactly `c.size` bytes.
        WriteFile(d.root + "config.bin", CardBytes(c.size, 1));
        ConfigCardStore store(c.model, LanguageKorean, kPassword);
        Attach(store);
        EXPECT_EQ(store.FindConfigCard(false), c.found) << c.model << " / " << c.size;
    }
    // A folder named config.bin is no file.
    QFile::remove(d.root + "config.bin");
    // A folder named config.bin is refused.
    QDir(d.root).mkdir("config.bin");
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    Attach(store);
    EXPECT_FALSE(store.FindConfigCard(false));
    EXPECT_TRUE(labelled.isEmpty()); // the drive already carried "TAVO"
}

TEST_F(ConfigCardTest, FailedRelabelIsPrintedAndTheCardStillUsed)
{
    // The drive has an empty label, so relabelling is attempted and made to fail with EACCES.
    const RemovableDrive d = AddDrive("card", "");
    WriteFile(d.root + "config.bin", CardBytes(428, 1));
    labelError = EACCES;
    // A 428-byte file is accepted by ModelK240 too, so that model shares the older family's size.
    ConfigCardStore store(ModelK240, LanguageKorean, kPassword);
    Attach(store);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.FindConfigCard(false));
    const std::string out = testing::internal::GetCapturedStdout();
    // The diagnostic is the fixed prefix followed by the error's strerror text, on stdout.
    EXPECT_EQ(out, "Could not label volume!: " + std::string(std::strerror(EACCES)) + "\n");
    EXPECT_EQ(store.ConfigPath(), d.root + "config.bin");
}

TEST_F(ConfigCardTest, EarlierPathIsKeptWhenNoCardMatchesNow)
{
    const RemovableDrive d = AddDrive("card", "TAVO");
    WriteFile(d.root + "config.bin", CardBytes(500, 1));
    ConfigCardStore store(ModelK280, LanguageKorean, kPassword);
    Attach(store);
    ASSERT_TRUE(store.FindConfigCard(false));
    // With the file gone but the drive still present, the search still reports success and keeps
    // the earlier path.
    QFile::remove(d.root + "config.bin");
    EXPECT_TRUE(store.FindConfigCard(false));
    EXPECT_EQ(store.ConfigPath(), d.root + "config.bin");
    drives.clear(); // no removable drive at all
    // Only an empty drive list makes the search report no card.
    EXPECT_FALSE(store.FindConfigCard(false));
}

TEST_F(ConfigCardTest, ReadsTheFileIntoImageAndRecord)
{
    const RemovableDrive d = AddDrive("card", "TAVO");
    // The image is built over the standard card bytes, so every word that Words() leaves alone
    // keeps its 1000 + i value.
    QByteArray bytes = CardBytes(500, 1);
    GoldenImage g(500);
    g.bytes = bytes;
    g.Words({ { DrivingImpactX, 65 }, { DrivingImpactY, 65 }, { DrivingImpactZ, 65 }, { Speaker, 3 },
        { Mp4Vibrator, 3 } });
    WriteFile(d.root + "config.bin", g.bytes);
    ConfigCardStore store(ModelK280, LanguageKorean, kPassword);
    Attach(store);
    // Both image and record start from defaults, so anything that differs afterwards came from the
    // file.
    store.ResetImage(false);
    store.ResetRecord(false);
    ASSERT_TRUE(store.FindConfigCard(true));
    EXPECT_EQ(store.mp4ConfigImage.Bytes(), g.bytes); // magic and checksum are not tested
    EXPECT_EQ(store.mp4ConfigRecord.speaker, 3u);
    EXPECT_EQ(store.mp4ConfigRecord.vibrator, 3u);
    // With X, Y and Z all at 65 the record reports level 0.
    EXPECT_EQ(store.mp4ConfigRecord.drivingImpactLevel, 0);
    EXPECT_EQ(store.LastReadError(), ConfigReadError::None);
}

TEST_F(ConfigCardTest, OpenAndInitializeAsTheDialogDoes)
{
    const RemovableDrive d = AddDrive("card", "TAVO");
    GoldenImage card(428);
    card.bytes = CardBytes(428, 1);
    card.Words({ { ShareNormal, 40 }, { ShareEvent, 30 }, { ShareMotion, 30 }, { SummerTime, 1 }, { VoiceLanguage, 3 },
        { CutOffVoltage, 0 }, { DrivingImpactX, 70 }, { DrivingImpactY, 65 }, { DrivingImpactZ, 65 } });
    WriteFile(d.root + "config.bin", card.bytes);

    ConfigCardStore store(ModelK240, LanguageKorean, kPassword);
    Attach(store);
    // Nothing has been read before Open.
    EXPECT_FALSE(store.ImageReadFromCard());
    ASSERT_TRUE(store.Open());
    EXPECT_TRUE(store.ImageReadFromCard());
    // ModelK240 uses the AVI image and record, not the MP4 ones.
    EXPECT_EQ(store.aviConfigImage.Bytes(), card.bytes);
    EXPECT_EQ(store.aviConfigRecord.drivingImpactLevel, 0);
    EXPECT_EQ(store.aviConfigRecord.cutOffVoltage, 0u);

    // Initialize with the card present keeps the shares, summer time and voice language of
    // the image in memory and resets the rest; the file is not read again.
    WriteFile(d.root + "config.bin", CardBytes(428, 1));
    // The card is present, so Initialize succeeds but clears the read-from-card flag.
    EXPECT_TRUE(store.Initialize());
    EXPECT_FALSE(store.ImageReadFromCard());
    EXPECT_EQ(store.aviConfigImage.U32(ShareNormal), 40u);
    EXPECT_EQ(store.aviConfigImage.U32(SummerTime), 1u);
    EXPECT_EQ(store.aviConfigImage.U32(VoiceLanguage), 3u);
    // CutOffVoltage was 0 on the card and is reset to 12100, while ShareNormal keeps the 40 held
    // in memory.
    EXPECT_EQ(store.aviConfigImage.U32(CutOffVoltage), 12100u);
    EXPECT_EQ(store.aviConfigRecord.shareNormal, 40u);
    EXPECT_EQ(store.aviConfigRecord.cutOffVoltage, 12100u);
    EXPECT_EQ(store.aviConfigRecord.drivingImpactLevel, 2);

    // Without any card Initialize keeps nothing.
    ConfigCardStore fresh(ModelK240, LanguageKorean, kPassword);
    // The list is cleared before Attach, so `fresh` never sees a drive.
    drives.clear();
    Attach(fresh);
    fresh.aviConfigImage.SetU32(ShareNormal, 40);
    EXPECT_FALSE(fresh.Initialize());
    // The 40 set by hand is replaced by the default 70, because without a card nothing is kept.
    EXPECT_EQ(fresh.aviConfigImage.U32(ShareNormal), 70u);
}

TEST_F(ConfigCardTest, ModelCodeMismatchKeepsTheDefaults)
{
    struct Case {
        RecorderModel model;
        std::uint32_t code;
        bool accepted;
    };
    // Some models accept only their own code and refuse code 1; the others shown accept the code
    // given.
    const Case cases[] = {
        { ModelK270, 1, false }, { ModelK270, 5, true }, { ModelK220, 1, true }, { ModelK260, 7, true },
        { ModelK280, 1, true }, { ModelK290, 1, true }, { ModelK300, 1, true },
        { ModelK310, 1, false }, { ModelK310, 32, true }, { ModelK270Mark2, 1, false }, { ModelK270Mark2, 34, true },
        { ModelK270X, 35, false }, { ModelK270X, 38, true }, { ModelK310Mark2, 38, false },
        { ModelK310Mark2, 35, true },
    };
    const RemovableDrive d = AddDrive("card", "TAVO");
    for (const Case& c : cases) {
        // The model enum and the code appear in any failure message.
        SCOPED_TRACE(std::to_string(c.model) + " code " + std::to_string(c.code));
        WriteFile(d.root + "config.bin", CardBytes(500, c.code));
        ConfigCardStore store(c.model, LanguageKorean, kPassword);
        Attach(store);
        // The defaults are captured before the search, so a refused card can be shown to have left
        // the image as it was.
        store.ResetImage(false);
        store.ResetRecord(false);
        const QByteArray defaults = store.mp4ConfigImage.Bytes();
        EXPECT_EQ(store.FindConfigCard(true), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(store.mp4ConfigImage.Bytes(), CardBytes(500, c.code));
            EXPECT_EQ(store.ConfigPath(), d.root + "config.bin");
        } else {
            EXPECT_EQ(store.mp4ConfigImage.Bytes(), defaults); // nothing of the other model's file
            EXPECT_TRUE(store.ConfigPath().isEmpty());
            EXPECT_EQ(store.LastReadError(), ConfigReadError::WrongModel);
            EXPECT_FALSE(ConfigCardStore::ReadErrorText(store.LastReadError()).isEmpty());
            // The check adds both MP4 records' levels, so it holds whichever of the two records
            // the model's kind uses.
            EXPECT_EQ(store.mp4ConfigRecordV2.drivingImpactLevel + store.mp4ConfigRecord.drivingImpactLevel, 2);
        }
    }
}

TEST_F(ConfigCardTest, ShortOrMissingFileLeavesTheImageAlone)
{
    const RemovableDrive d = AddDrive("card", "TAVO");
    struct Case {
        QByteArray bytes; // empty: no file
        ConfigReadError error;
    };
    // A truncated file (300 bytes) and one a byte too long (501) both give WrongSize. An empty
    // entry means no file is written, so opening fails.
    const Case cases[] = {
        { CardBytes(500, 1).left(300), ConfigReadError::WrongSize },
        { CardBytes(500, 1) + "x", ConfigReadError::WrongSize },
        { QByteArray(), ConfigReadError::OpenFailed },
    };
    for (const Case& c : cases) {
        // The file is removed first, so the no-file case really has none.
        QFile::remove(d.root + "config.bin");
        if (!c.bytes.isEmpty())
            WriteFile(d.root + "config.bin", c.bytes);
        ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
        store.ResetImage(false);
        const QByteArray defaults = store.mp4ConfigImage.Bytes();
        // The path is set directly, so ReadConfigFile runs without a drive search or Attach.
        store.SetConfigPath(d.root + "config.bin");
        EXPECT_FALSE(store.ReadConfigFile());
        EXPECT_EQ(store.LastReadError(), c.error);
        EXPECT_EQ(store.mp4ConfigImage.Bytes(), defaults);
    }
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    // A store that was never given a path reports NoPath rather than an open failure.
    EXPECT_FALSE(store.ReadConfigFile());
    EXPECT_EQ(store.LastReadError(), ConfigReadError::NoPath);
}

TEST_F(ConfigCardTest, SavedFileDiffersOnlyInEditedFieldsAndHasAValidChecksum)
{
    const RemovableDrive d = AddDrive("card", "TAVO");
    GoldenImage card(500);
    // Code 32 is one ModelK310 accepts in the model-code test above.
    card.bytes = CardBytes(500, 32);
    card.Words({ { ShareNormal, 60 }, { ShareEvent, 20 }, { ShareMotion, 20 }, { FrontMotionArea, 96 },
        { RearMotionArea, 96 }, { PlatePresent, 0 }, { PlateNumber, 0 }, { DrivingImpactX, 45 },
        { DrivingImpactY, 45 }, { DrivingImpactZ, 45 }, { ParkingImpactX, 8 }, { ParkingImpactY, 8 },
        { ParkingImpactZ, 8 } });
    // The plate area starts zero-filled, and the Wi-Fi texts start as the card's own values.
    card.Fill(PlateText, 8, '\0').Text(WifiSsid, 16, "TavoA").Text(WifiPassword, 16, "11112222");
    WriteFile(d.root + "config.bin", card.bytes);

    ConfigCardStore store(ModelK310, LanguageKorean, kPassword);
    Attach(store);
    store.ResetImage(false);
    store.ResetRecord(false);
    ASSERT_TRUE(store.FindConfigCard(true));

    // What the pages would have written: the speaker and the LDWS speed.
    store.mp4ConfigImage.SetU32(Speaker, 0);
    store.mp4ConfigImage.SetU8(Mp4LdwsSpeed, 80);
    ConfigSaveInput input;
    // Only the front mask differs from the card. The rear mask equals the card's 96, so it must
    // not change the file.
    input.plate = "12AB3456";
    input.wifiSsid = "MyCar01";
    input.wifiPassword = "secret123";
    input.frontMotionMask = 0x0F0;
    input.rearMotionMask = 96;
    const ConfigSaveCheck check = store.CheckAndCompleteImage(input);
    ASSERT_TRUE(check.ok) << check.stringId;
    const ConfigSaveTarget target = store.ResolveSaveTarget();
    EXPECT_FALSE(target.askUser);
    EXPECT_EQ(target.path, d.root + "config.bin");
    ASSERT_TRUE(store.WriteImage(target.path).written.ok);

    GoldenImage expected = card;
    // Giving a plate also sets PlatePresent to 1.
    expected.U32(Speaker, 0).U8(Mp4LdwsSpeed, 80).Text(PlateText, 8, "12AB3456").U32(PlatePresent, 1);
    expected.Text(WifiSsid, 16, "MyCar01").Text(WifiPassword, 16, "secret123").U32(FrontMotionArea, 0x0F0);
    const QByteArray written = ReadFile(target.path);
    // The checksum is stored at offset 2 inside word 0, which Checksum skips, so computing it over
    // `expected` and then storing it is consistent.
    expected.U16(2, Checksum(expected.bytes));
    EXPECT_EQ(written, expected.bytes) << DescribeWordDifferences(expected.bytes, written);
    // The file's own stored checksum matches one recomputed from the file.
    EXPECT_EQ(quint8(written[2]) | (quint8(written[3]) << 8), Checksum(written));
    EXPECT_EQ(QDir(d.root).entryList(QDir::Files | QDir::Hidden), QStringList { "config.bin" }); // no temp left

    // Read back: the same image.
    ConfigCardStore reread(ModelK310, LanguageKorean, kPassword);
    Attach(reread);
    ASSERT_TRUE(reread.FindConfigCard(true));
    EXPECT_EQ(reread.mp4ConfigImage.Bytes(), written);
}

TEST_F(ConfigCardTest, SaveChecksStopBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        RecorderModel model;
        std::int32_t drivingLevel, parkingLevel;
        ConfigSaveInput input;
        std::array<std::uint32_t, 3> shares;
        ConfigStringId id;
        bool uiTable;
        int editId;
        QString editText;
        std::uint32_t minimum;
    };
    ConfigSaveInput valid;
    // This baseline passes every check, and each case changes one thing so that exactly one check
    // fails.
    valid.drivingThresholds = { "0.5", "0.5", "0.5" };
    valid.parkingThresholds = { "0.1", "0.1", "0.1" };
    valid.wifiSsid = "Tavo1";
    valid.wifiPassword = "12345678";
    // Copies `valid` and applies one change, leaving the baseline for the next case untouched.
    auto with = [&](auto change) {
        ConfigSaveInput in = valid;
        change(in);
        return in;
    };
    // The reported edit text is the value formatted with two decimals: "2" is reported as "2.00"
    // and the unparsable "x" as "0.00".
    const Case cases[] = {
        { "driving Y", ModelK210, 5, 4, with([](auto& in) { in.drivingThresholds[1] = "2"; }), { 70, 1, 30 },
            ConfigStringImpactRange, true, 3207, "2.00", 0 },
        { "parking Z", ModelK300, 2, 5, with([](auto& in) { in.parkingThresholds[2] = "x"; }), { 70, 1, 30 },
            ConfigStringImpactRange, false, 3228, "0.00", 0 },
        { "plate", ModelK300, 2, 4, with([](auto& in) { in.plate = "AB-12"; }), { 70, 1, 30 },
            ConfigStringInvalidPlate, false, 0, "", 0 },
        { "ssid of model 0", ModelK210, 2, 4, with([](auto& in) { in.wifiSsid = "ab"; }), { 70, 1, 30 },
            ConfigStringSsidTooShort, false, 0, "", 0 },
        { "password of model 1", ModelK230, 2, 4, with([](auto& in) { in.wifiPassword = "1234 678"; }),
            { 70, 1, 30 }, ConfigStringPasswordInvalid, false, 0, "", 0 },
        { "older shares", ModelK240, 2, 4, valid, { 10, 60, 30 }, ConfigStringShareMinimum, true, 0, "", 20 },
        { "model 19 shares", ModelK300, 2, 4, valid, { 60, 30, 10 }, ConfigStringShareMinimum, true, 0, "", 20 },
        { "model 12 shares", ModelK270, 2, 4, valid, { 60, 30, 9 }, ConfigStringShareMinimum, true, 0, "", 10 },
        { "137 shares", ModelK270X, 2, 4, valid, { 80, 5, 15 }, ConfigStringShareMinimum, true, 0, "", 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigCardStore store(c.model, LanguageKorean, kPassword);
        store.ResetImage(false);
        store.ResetRecord(false);
        // The levels must be set on the record the check reads: the AVI one for the older family,
        // otherwise the V2 or plain MP4 record depending on the dialog kind.
        ConfigRecordBase& record = !IsMp4Family(c.model) ? static_cast<ConfigRecordBase&>(store.aviConfigRecord)
            : store.Kind() == ConfigDialogKind::Template137 ? static_cast<ConfigRecordBase&>(store.mp4ConfigRecordV2)
                                                            : static_cast<ConfigRecordBase&>(store.mp4ConfigRecord);
        record.drivingImpactLevel = c.drivingLevel;
        record.parkingImpactLevel = c.parkingLevel;
        // CurrentImage is written so the shares reach whichever image the model uses.
        store.CurrentImage().SetU32(ShareNormal, c.shares[0]);
        store.CurrentImage().SetU32(ShareEvent, c.shares[1]);
        store.CurrentImage().SetU32(ShareMotion, c.shares[2]);
        const ConfigSaveCheck check = store.CheckAndCompleteImage(c.input);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.stringId, c.id);
        EXPECT_EQ(check.fromUiTextTable, c.uiTable);
        EXPECT_EQ(check.editId, c.editId);
        EXPECT_EQ(check.editText, c.editText);
        EXPECT_EQ(check.shareMinimum, c.minimum);
        EXPECT_EQ(store.CurrentImage().Checksum(), 0); // never completed
    }
}

TEST_F(ConfigCardTest, CustomThresholdsAreStoredRounded)
{
    ConfigCardStore store(ModelK210, LanguageKorean, kPassword);
    store.ResetImage(false);
    store.ResetRecord(false);
    store.aviConfigRecord.drivingImpactLevel = ImpactLevelCustomize;
    store.aviConfigRecord.parkingImpactLevel = ImpactLevelCustomize;
    ConfigSaveInput in;
    // Stored as hundredths: "0.29" becomes 29, "1.5" becomes 150, "0.03" becomes 3 and "1.13"
    // becomes 113.
    in.drivingThresholds = { "0.29", "1.5", "0.03" };
    in.parkingThresholds = { "0.57", "0.58", "1.13" };
    in.wifiSsid = "Tavo1";
    in.wifiPassword = "12345678";
    ASSERT_TRUE(store.CheckAndCompleteImage(in).ok);
    const std::uint32_t expected[6] = { 29, 150, 3, 57, 58, 113 };
    // The driving words sit at 88, 92 and 96, and the parking words at 104, 108 and 112.
    const int offsets[6] = { 88, 92, 96, 104, 108, 112 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(store.aviConfigImage.U32(offsets[i]), expected[i]) << offsets[i];
    // A completed image carries the checksum of its own bytes.
    EXPECT_EQ(store.aviConfigImage.Checksum(), Checksum(store.aviConfigImage.Bytes()));
}

TEST_F(ConfigCardTest, ModelCodeIsStampedOnlyForModelsThatOwnOne)
{
    for (RecorderModel m : { ModelK280, ModelK270 }) {
        ConfigCardStore store(m, LanguageKorean, kPassword);
        store.ResetImage(false);
        store.ResetRecord(false);
        store.mp4ConfigImage.SetModelCode(1);
        ConfigSaveInput in;
        in.wifiSsid = "Tavo1";
        in.wifiPassword = "12345678";
        ASSERT_TRUE(store.CheckAndCompleteImage(in).ok);
        // ModelK270 gets code 5, the code it alone accepts in the mismatch test, while ModelK280
        // keeps the 1 already in the image.
        EXPECT_EQ(store.mp4ConfigImage.ModelCode(), m == ModelK270 ? 5u : 1u);
    }
}

TEST_F(ConfigCardTest, SaveTargetWithoutAKnownCard)
{
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    Attach(store);
    // With no drive at all the user must be asked.
    EXPECT_TRUE(store.ResolveSaveTarget().askUser); // no drive
    const RemovableDrive a = AddDrive("a", "CARD");
    // A single drive is chosen whatever its label.
    EXPECT_EQ(store.ResolveSaveTarget().path, a.root + "config.bin"); // the only drive, any label
    AddDrive("b", "OTHER");
    const RemovableDrive c = AddDrive("c", "TAVO");
    AddDrive("d", "TAVO");
    // Among several drives the first labelled "TAVO" is chosen, so "c" wins over "d".
    EXPECT_EQ(store.ResolveSaveTarget().path, c.root + "config.bin");
    // Removing index 2 twice drops "c" and then "d". That leaves two drives, neither labelled
    // "TAVO", so the user must be asked.
    drives.removeAt(2);
    drives.removeAt(2);
    const ConfigSaveTarget none = store.ResolveSaveTarget();
    EXPECT_TRUE(none.askUser);
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_TRUE(store.ConfigPath().isEmpty()); // resolving never sets the path

    // The save-to-drive message sets the path for later saves.
    store.SetConfigDrive(a.root);
    EXPECT_EQ(store.ResolveSaveTarget().path, a.root + "config.bin");
    // Given without a trailing slash, the drive still gets a "/" before config.bin.
    store.SetConfigDrive(dir.filePath("b"));
    EXPECT_EQ(store.ConfigPath(), dir.filePath("b") + "/config.bin");
}

// The card found earlier must still be where it was when Save writes; a folder that now lies
// on another volume (the card's mount point left behind, or the path leading elsewhere) gets
// nothing. Plain folders stand in for the card here; the unmount itself is tested below.
TEST_F(ConfigCardTest, SaveWritesOnlyToTheCardFoundEarlier)
{
    enum class Change { None, FolderRemoved, FolderOnAnotherVolume };
    struct Case {
        const char* what;
        Change change;
        bool written;
    };
    const Case cases[] = {
        {"the card is still there", Change::None, true},
        {"the card's folder is gone", Change::FolderRemoved, false},
        {"the card's path leads to another volume", Change::FolderOnAnotherVolume, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drives.clear();
        // Each case gets its own folder name, because the removal case deletes its folder.
        const RemovableDrive card = AddDrive(QString("card%1").arg(int(c.change)), "TAVO");
        WriteFile(card.root + "config.bin", CardBytes(500, 1));
        ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
        Attach(store);
        ASSERT_TRUE(store.FindConfigCard(false));
        store.ResetImage(false);
        std::unique_ptr<FolderOnAnotherVolume> elsewhere;
        if (c.change == Change::FolderRemoved) {
            ASSERT_TRUE(QDir(card.root).removeRecursively());
        }
        if (c.change == Change::FolderOnAnotherVolume) {
            // cleanPath strips the trailing slash from the root.
            elsewhere = std::make_unique<FolderOnAnotherVolume>(QDir::cleanPath(card.root));
            if (!elsewhere->Valid())
                continue; // no second file system at hand
        }
        const ConfigWriteResult r = store.WriteImage(store.ConfigPath()).written;
        EXPECT_EQ(r.ok, c.written);
        // `cardGone` is set exactly when nothing was written.
        EXPECT_EQ(r.cardGone, !c.written);
        EXPECT_FALSE(r.writeProtected);
        if (c.written) {
            EXPECT_EQ(ReadFile(card.root + "config.bin"), store.mp4ConfigImage.Bytes());
        } else {
            // The error text names the card's folder.
            EXPECT_TRUE(r.errorText.contains(QDir::cleanPath(card.root))) << r.errorText.toStdString();
        }
        if (elsewhere) {
            EXPECT_TRUE(elsewhere->Entries().isEmpty());
        }
        // A file the user chose elsewhere is no card path: it is written.
        EXPECT_TRUE(store.WriteImage(dir.filePath("chosen.bin")).written.ok);
    }
}

// Writing fails cleanly: the old file stays as it was and the failure is reported.
class ConfigWriteFailureTest : public ConfigCardTest {
protected:
    // TearDown runs before the fixture's members are destroyed, so a lazy detach frees the mount
    // point before QTemporaryDir removes its folder.
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
    }

    // A tmpfs of `options` on a fresh folder; false when this system does not allow mounts.
    bool MountTmpfs(const QByteArray& options)
    {
        mountPoint = dir.filePath("mnt");
        QDir(dir.path()).mkpath("mnt");
        // Mounting needs privileges. `mounted` records success so TearDown unmounts only what this
        // test mounted.
        mounted = ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, options.constData()) == 0;
        return mounted;
    }

    QString mountPoint;
    bool mounted = false;
};

TEST_F(ConfigWriteFailureTest, ReadOnlyCardReportsWriteProtection)
{
    if (!MountTmpfs("size=64k"))
        GTEST_SKIP() << "mount is not permitted here: " << std::strerror(errno);
    const QString file = mountPoint + "/config.bin";
    WriteFile(file, CardBytes(428, 1));
    // The old file is written first, then the mount is remounted read-only, so the save meets a
    // protected file that already exists.
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);

    ConfigCardStore store(ModelK210, LanguageKorean, kPassword);
    store.ResetImage(false);
    const ConfigWriteResult r = store.WriteImage(file).written;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.writeProtected);
    EXPECT_EQ(r.stringId, ConfigStringWriteProtected);
    // The refused save left the old bytes in place.
    EXPECT_EQ(ReadFile(file), CardBytes(428, 1));

    // Once the protection is gone, the next save succeeds.
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_REMOUNT, nullptr), 0);
    EXPECT_TRUE(store.WriteImage(file).written.ok);
    EXPECT_EQ(ReadFile(file), store.aviConfigImage.Bytes());
}

TEST_F(ConfigWriteFailureTest, FullCardKeepsTheOldFile)
{
    // One page of space: the old file fills it, the new one cannot be written beside it.
    if (!MountTmpfs("size=4k"))
        GTEST_SKIP() << "mount is not permitted here: " << std::strerror(errno);
    const QString file = mountPoint + "/config.bin";
    WriteFile(file, CardBytes(500, 1));
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    store.ResetImage(false);
    const ConfigWriteResult r = store.WriteImage(file).written;
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.writeProtected);
    // The failure carries ENOSPC as its code.
    EXPECT_EQ(r.errorCode, ENOSPC);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(ReadFile(file), CardBytes(500, 1));
    // The failed write left no temporary file beside the old one.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList { "config.bin" });
}

TEST_F(ConfigWriteFailureTest, CardUnmountedSinceItWasFoundGetsNothing)
{
    // The card is unmounted after it was found; its mount-point folder stays behind on the
    // system disk, where Save must not put config.bin.
    if (!MountTmpfs("size=64k"))
        GTEST_SKIP() << "mount is not permitted here: " << std::strerror(errno);
    // The drive's root is the mount point itself, so after unmounting the same path names a plain
    // folder on the system disk.
    drives.append({ mountPoint + "/", "TAVO", "/dev/fake-card" });
    WriteFile(mountPoint + "/config.bin", CardBytes(500, 1));
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    Attach(store);
    ASSERT_TRUE(store.FindConfigCard(false));
    store.ResetImage(false);
    ASSERT_EQ(::umount2(QFile::encodeName(mountPoint).constData(), 0), 0);
    // Cleared so that TearDown does not try to unmount again.
    mounted = false;
    const ConfigWriteResult r = store.WriteImage(store.ConfigPath()).written;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cardGone);
    EXPECT_FALSE(r.errorText.isEmpty());
    // The leftover mount-point folder is still empty: config.bin was not written onto the system
    // disk.
    EXPECT_TRUE(QDir(mountPoint).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ConfigWriteFailureTest, FolderThatCannotHoldFilesIsReported)
{
    // /proc accepts no new files whoever asks, so this runs without mount rights too.
    ConfigCardStore store(ModelK300, LanguageKorean, kPassword);
    // A plain path outside any found card, so this exercises only the write's own failure.
    const ConfigWriteResult r = store.WriteImage("/proc/config.bin").written;
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.writeProtected);
    EXPECT_NE(r.errorCode, 0);
    EXPECT_TRUE(r.errorText.contains("/proc")) << r.errorText.toStdString();
    // The refused write left no file behind.
    EXPECT_FALSE(QFile::exists("/proc/config.bin"));
}

} // namespace
} // namespace config_card_test
