// Image-to-record conversion: impact levels from the thresholds, and which fields are copied.

#include "card/ConfigConversion.h"
#include "config_golden.h"
#include "platform/RecorderTypes.h"

#include <bit>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace config_conversion_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// One table row: the model index passed to the level routine, the three thresholds written into
// the image, and the level expected back, with 5 for thresholds that match no preset.
struct LevelCase {
    int model;
    std::uint32_t x, y, z;
    std::int32_t level;
};

TEST(ConfigConversion, DrivingLevelFromThresholds)
{
    // The presets depend on the model. 65/65/65 is level 0 from model 12 on but gives 5 for model
    // 11, while model 3 takes 70/65/65 as level 0. A single threshold one off, such as 50/45/44
    // for model 10, already falls to 5.
    const LevelCase cases[] = {
        { 3, 70, 65, 65, 0 }, // older level 0
        { 12, 70, 65, 65, 5 }, // level 0 from model 12 is 65/65/65
        { 12, 65, 65, 65, 0 },
        { 11, 65, 65, 65, 5 },
        { 0, 30, 25, 25, 4 },
        { 13, 25, 25, 25, 4 },
        { 10, 50, 45, 45, 2 },
        { 10, 50, 45, 44, 5 }, // one off: Customize
        { 10, 51, 45, 45, 5 },
        { 19, 45, 45, 45, 2 },
        { 19, 0, 0, 0, 5 },
    };
    for (const LevelCase& c : cases) {
        // Each row gets a fresh image, so thresholds from the previous row cannot leak into this
        // one.
        Mp4ConfigImage image;
        image.SetU32(DrivingImpactX, c.x);
        image.SetU32(DrivingImpactY, c.y);
        image.SetU32(DrivingImpactZ, c.z);
        EXPECT_EQ(DrivingImpactLevelFor(image, c.model), c.level)
            << "model " << c.model << " " << c.x << "/" << c.y << "/" << c.z;
    }
}

TEST(ConfigConversion, ParkingLevelNeedsAllThreeEqualToAPreset)
{
    // Each parking preset uses one value on all three axes: 25, 20, 15, 12 and 8 give levels 0 to
    // 4. Mixed values, a near miss such as 8/8/9, and 0/0/0 all give 5. This routine takes no
    // model.
    const LevelCase cases[] = {
        { 0, 25, 25, 25, 0 }, { 0, 20, 20, 20, 1 }, { 0, 15, 15, 15, 2 }, { 0, 12, 12, 12, 3 }, { 0, 8, 8, 8, 4 },
        { 0, 25, 25, 20, 5 }, { 0, 8, 8, 9, 5 }, { 0, 0, 0, 0, 5 },
    };
    for (const LevelCase& c : cases) {
        AviConfigImage image;
        image.SetU32(ParkingImpactX, c.x);
        image.SetU32(ParkingImpactY, c.y);
        image.SetU32(ParkingImpactZ, c.z);
        EXPECT_EQ(ParkingImpactLevelFor(image), c.level) << c.x << "/" << c.y << "/" << c.z;
    }
}

// An image whose every byte differs (byte i = i * 7 + 3), so a copy from a wrong offset shows.
QByteArray PatternBytes(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(i * 7 + 3);
    return b;
}

// Builds the little-endian word that the pattern holds at offset. The loop runs k from 3 down, so
// byte offset+3 ends up in the top eight bits. For offset 4, the bytes 31, 38, 45 and 52 give
// 0x342D261F.
std::uint32_t PatternWord(int offset)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<std::uint8_t>((offset + k) * 7 + 3);
    return v;
}

TEST(ConfigConversion, OlderRecordCopiesFieldsButNotThresholdsOrPlateNumber)
{
    AviConfigImage image;
    // 428 is the size of the older image. ASSERT stops the test if SetBytes reports failure, since
    // every check below reads the pattern back.
    ASSERT_TRUE(image.SetBytes(PatternBytes(428)));
    AviConfigRecord record;
    // These three fields are preset so the checks below can tell that the conversion did not write
    // them.
    record.drivingImpactX = 111;
    record.parkingImpactY = 222;
    record.plateNumber = 333;
    AviImageToRecord(image, record, 2);
    EXPECT_EQ(record.modelCode, PatternWord(4));
    EXPECT_EQ(record.shareNormal, PatternWord(8));
    EXPECT_EQ(record.reserved84, PatternWord(84));
    EXPECT_EQ(record.parkingStandbyTime, PatternWord(100));
    EXPECT_EQ(record.frontMotionSensitivity, PatternWord(116));
    EXPECT_EQ(record.platePresent, PatternWord(156));
    EXPECT_EQ(record.speedUnit, PatternWord(164));
    EXPECT_EQ(record.autoFormat, PatternWord(392));
    EXPECT_EQ(record.wifiChannel, PatternWord(396));
    EXPECT_EQ(record.externalValue, PatternWord(404));
    EXPECT_EQ(record.preEvent, PatternWord(412));
    EXPECT_EQ(record.lastWord, PatternWord(424));
    // Text fields are compared byte for byte with their raw image ranges: 8 bytes at 256, 16 at
    // 356 and 16 at 372.
    EXPECT_EQ(QByteArray(record.plateText.data(), 8), image.Raw(256, 8));
    EXPECT_EQ(QByteArray(record.wifiSsid.data(), 16), image.Raw(356, 16));
    EXPECT_EQ(QByteArray(record.wifiPassword.data(), 16), image.Raw(372, 16));
    // Left alone: thresholds and the numeric plate.
    EXPECT_EQ(record.drivingImpactX, 111u);
    EXPECT_EQ(record.parkingImpactY, 222u);
    EXPECT_EQ(record.plateNumber, 333u);
    // No preset matches here, so both levels come out 5.
    EXPECT_EQ(record.drivingImpactLevel, 5);
    EXPECT_EQ(record.parkingImpactLevel, 5);
}

// Concatenates the raw bytes of each field in ForEachField order. Padding between fields never
// enters, so two records compare by their field values alone.
template <class Record>
QByteArray FieldBytes(Record& r)
{
    QByteArray out;
    r.ForEachField([&](int, auto& field) { out.append(reinterpret_cast<const char*>(&field), sizeof field); });
    return out;
}

TEST(ConfigConversion, NewerRecordsCopyAdasBytesAndTail)
{
    Mp4ConfigImage image;
    ASSERT_TRUE(image.SetBytes(PatternBytes(500)));
    // The vibrator and parking thresholds are overwritten after the pattern. 12/12/12 is parking
    // preset 3, which is checked at the end.
    image.SetU32(Mp4Vibrator, 3);
    image.SetU32(ParkingImpactX, 12);
    image.SetU32(ParkingImpactY, 12);
    image.SetU32(ParkingImpactZ, 12);

    Mp4ConfigRecord r;
    r.unused403 = 0x11;
    Mp4ImageToRecord(image, r, ModelK280);
    // The ADAS settings are single bytes at 396 to 402, so they are compared with U8 rather than
    // with a pattern word.
    EXPECT_EQ(r.vehicleType, image.U8(396));
    EXPECT_EQ(r.ldwsSpeed, image.U8(397));
    EXPECT_EQ(r.fvsaSensitivity, image.U8(402));
    EXPECT_EQ(r.unused403, 0x11); // byte 403 is not copied
    EXPECT_EQ(r.wdr, PatternWord(404));
    EXPECT_EQ(r.nightVision, PatternWord(412));
    EXPECT_EQ(r.wifiChannel, PatternWord(416));
    EXPECT_EQ(r.vibrator, 3u); // model 13 shows the card's vibrator
    EXPECT_EQ(r.viewingAngle, PatternWord(424));
    EXPECT_EQ(r.recordingChannels, PatternWord(428));
    EXPECT_EQ(r.lastWord, PatternWord(496));
    EXPECT_EQ(r.parkingImpactLevel, 3);

    Mp4ConfigRecordV2 v;
    Mp4ImageToRecord(image, v, ModelK310);
    EXPECT_EQ(v.vibrator, 3u);
    EXPECT_EQ(v.laneWidth, PatternWord(440));
    EXPECT_EQ(v.ufcwsSensitivity, PatternWord(444));
    EXPECT_EQ(v.wifiStartMode, PatternWord(460));
    EXPECT_EQ(v.rearSecurityLedK270X, PatternWord(464));
    EXPECT_EQ(v.lastWord, PatternWord(496));
    // The float fields are compared as bits, since the pattern bytes need not form an ordinary
    // float and a NaN would fail a float comparison.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v.leftVehicleWidth), PatternWord(432));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v.mountingHeight), PatternWord(456));

    // Converting the same image twice gives the same record.
    Mp4ConfigRecordV2 again = v;
    Mp4ImageToRecord(image, again, ModelK310);
    EXPECT_EQ(FieldBytes(again), FieldBytes(v));
}

// Every record field stands for one image field of its own width: together they cover the
// image from the model code on, apart from the bytes the record has no place for.
template <class Record>
std::vector<std::pair<int, int>> UncoveredRanges(int imageSize)
{
    // Walks the record's fields through ForEachField, keyed by image offset. The map keeps them
    // sorted, so gaps and overlaps show up in one pass from ModelCode to imageSize.
    Record r;
    std::map<int, int> widths;
    bool twice = false;
    // emplace returns false for an offset already present, which marks two fields sharing one
    // offset.
    r.ForEachField([&](int offset, auto& field) { twice |= !widths.emplace(offset, int(sizeof field)).second; });
    EXPECT_FALSE(twice) << "two fields share an offset";
    std::vector<std::pair<int, int>> gaps;
    int next = ModelCode;
    for (const auto& [offset, width] : widths) {
        EXPECT_GE(offset, next) << "fields overlap at " << offset;
        if (offset > next)
            gaps.emplace_back(next, offset);
        // For example, a 4-byte field at 404 moves next to 408, and a 1-byte field at 402 moves it
        // to 403.
        next = offset + width;
    }
    // Bytes after the last field, up to the end of the image, form a final gap.
    if (next != imageSize)
        gaps.emplace_back(next, imageSize);
    return gaps;
}

TEST(ConfigConversion, RecordFieldsCoverTheImage)
{
    using Gaps = std::vector<std::pair<int, int>>;
    // The expected gaps are 416–424 in the older image, and byte 403 plus 432–496 in the first
    // newer record. The second newer record reaches 468, leaving 468–496.
    EXPECT_EQ(UncoveredRanges<AviConfigRecord>(428), (Gaps { { 416, 424 } }));
    EXPECT_EQ(UncoveredRanges<Mp4ConfigRecord>(500), (Gaps { { 403, 404 }, { 432, 496 } }));
    EXPECT_EQ(UncoveredRanges<Mp4ConfigRecordV2>(500), (Gaps { { 403, 404 }, { 468, 496 } }));
}

} // namespace
} // namespace config_conversion_test
