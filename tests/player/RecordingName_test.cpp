// The recorder's file-name grammar of both families: prefixes per model, fields as scanf
// reads them, sort keys, kind texts and pictures, and the partner-file rule.

#include "player/RecordingName.h"

#include <gtest/gtest.h>

namespace {

// One expected outcome: the name and the model it is parsed for, then what each helper should
// answer. A camera of 0 means no letter was read, and dateValid is what RecordingDateValid says of
// the parsed time.
struct NameCase {
    const char* name;
    RecorderModel model;
    RecordingKind kind;
    int textId;
    int picture; // -1: none (beyond the strip)
    const char* key;
    char camera;
    bool dateValid;
};

// Each row parses its name for its own model, so one text can land on different kinds. "event_" is
// an event in the older family and from model 12, but unknown in the newer family below model 12,
// which takes "evnt_" instead.
TEST(RecordingNameTest, EveryPrefixOfBothFamilies)
{
    // Sort keys are printed back from the parsed fields, so an unmatched name yields zeros and no
    // camera. For example, "alwa_-005-1+2_-1-2-3_F.avi" reads year -5, month -1, day +2 and time
    // -1, -2, -3, which print as "-005-102_-1-2-3_F".
    const NameCase cases[] = {
        // Older family (models 0-4).
        {"alwa_20200101_123456_F.avi", ModelK210, KIND_ALWAYS, 280, 0, "20200101_123456_F", 'F', true},
        {"alwa_20200101_123456_R.avi", ModelK250, KIND_ALWAYS, 280, 3, "20200101_123456_R", 'R', true},
        {"event_20200101_123456_F.avi", ModelK230, KIND_EVENT, 281, 1, "20200101_123456_F", 'F', true},
        {"event_20200101_123456_R.avi", ModelK230, KIND_EVENT, 281, 4, "20200101_123456_R", 'R', true},
        {"user_20200101_123456_F.avi", ModelK240, KIND_USER, 284, -1, "20200101_123456_F", 'F', true},
        {"motion_20200101_123456_F.avi", ModelK240Max, KIND_MOTION, 301, 2, "20200101_123456_F", 'F', true},
        {"motion_20200101_123456_R.avi", ModelK240Max, KIND_MOTION, 301, 5, "20200101_123456_R", 'R', true},
        {"evnt_20200101_123456_F.avi", ModelK210, KIND_UNKNOWN, 279, -1, "00000000_000000_", 0, false},
        // Newer family below model 12.
        {"alwa_20200101_123456_F.mp4", ModelK220, KIND_ALWAYS, 280, 0, "20200101_123456_F", 'F', true},
        {"evnt_20200101_123456_R.mp4", ModelK260, KIND_EVENT, 281, 4, "20200101_123456_R", 'R', true},
        {"event_20200101_123456_F.mp4", ModelK260, KIND_UNKNOWN, 279, -1, "00000000_000000_", 0, false},
        {"user_20200101_123456_F.mp4", ModelK220, KIND_USER, 284, -1, "20200101_123456_F", 'F', true},
        {"park_20200101_123456_R.mp4", ModelK220, KIND_MOTION, 301, 5, "20200101_123456_R", 'R', true},
        // Newer family from model 12.
        {"event_20200101_123456_F.mp4", ModelK270, KIND_EVENT, 281, 1, "20200101_123456_F", 'F', true},
        {"evtG_20200101_123456_R.mp4", ModelK280, KIND_EVENT, 281, 4, "20200101_123456_R", 'R', true},
        {"evtL_20200101_123456_F.mp4", ModelK280, KIND_EVENT_L, 279, -1, "20200101_123456_F", 'F', true},
        {"evtC_20200101_123456_F.mp4", ModelK310, KIND_EVENT_C, 279, -1, "20200101_123456_F", 'F', true},
        {"motion_20200101_123456_F.mp4", ModelK300, KIND_MOTION, 301, 2, "20200101_123456_F", 'F', true},
        {"park_20200101_123456_F.mp4", ModelK270, KIND_UNKNOWN, 279, -1, "00000000_000000_", 0, false},
        // Model 14 knows the lane and collision events and draws the ten-picture strip.
        {"alwa_20200101_123456_R.mp4", ModelK290, KIND_ALWAYS, 280, 5, "20200101_123456_R", 'R', true},
        {"evtL_20200101_123456_F.mp4", ModelK290, KIND_EVENT_L, 282, 3, "20200101_123456_F", 'F', true},
        {"evtL_20200101_123456_R.mp4", ModelK290, KIND_EVENT_L, 282, 8, "20200101_123456_R", 'R', true},
        {"evtC_20200101_123456_F.mp4", ModelK290, KIND_EVENT_C, 283, 4, "20200101_123456_F", 'F', true},
        {"evtC_20200101_123456_R.mp4", ModelK290, KIND_EVENT_C, 283, 9, "20200101_123456_R", 'R', true},
        {"event_20200101_123456_R.mp4", ModelK290, KIND_EVENT, 281, 6, "20200101_123456_R", 'R', true},
        {"motion_20200101_123456_R.mp4", ModelK290, KIND_MOTION, 301, 7, "20200101_123456_R", 'R', true},
        {"user_20200101_123456_R.mp4", ModelK290, KIND_USER, 284, -1, "20200101_123456_R", 'R', true},
        {"clip.mp4", ModelK290, KIND_UNKNOWN, 279, 6, "00000000_000000_", 0, false},
        // Not the grammar.
        {"ALWA_20200101_123456_F.avi", ModelK210, KIND_UNKNOWN, 279, -1, "00000000_000000_", 0, false},
        {"clip.avi", ModelK210, KIND_UNKNOWN, 279, -1, "00000000_000000_", 0, false},
        {"alwa_", ModelK210, KIND_UNKNOWN, 279, -1, "00000000_000000_", 0, false},
        {"alwa_20201301_123456_F.avi", ModelK210, KIND_ALWAYS, 280, 0, "20201301_123456_F", 'F', false},
        {"alwa_20200230_123456_F.avi", ModelK210, KIND_ALWAYS, 280, 0, "20200230_123456_F", 'F', false},
        // Reading stops at the first field that does not fit; without a camera letter the
        // recording counts as a rear one.
        {"alwa_2020x101_123456_F.avi", ModelK210, KIND_ALWAYS, 280, 3, "20200000_000000_", 0, false},
        {"alwa_20200101-123456_F.avi", ModelK210, KIND_ALWAYS, 280, 3, "20200101_000000_", 0, true},
        {"alwa_20200101_123456_", ModelK210, KIND_ALWAYS, 280, 3, "20200101_123456_", 0, true},
        // Signs are read as scanf reads them and printed as printf prints them.
        {"alwa_-005-1+2_-1-2-3_F.avi", ModelK210, KIND_ALWAYS, 280, 0, "-005-102_-1-2-3_F", 'F', false},
        {"alwa_+999+1+1_+1+2+3_R.avi", ModelK210, KIND_ALWAYS, 280, 3, "09990101_010203_R", 'R', false},
    };
    for (const NameCase& c : cases) {
        // The trace names both row and model, since the same file name appears in several rows
        // under different models.
        SCOPED_TRACE(std::string(c.name) + " model " + std::to_string(c.model));
        // Latin-1 is enough here because every name in the table is plain ASCII.
        const RecordingName name = ParseRecordingName(QString::fromLatin1(c.name), c.model);
        EXPECT_EQ(name.kind, c.kind);
        EXPECT_EQ(RecordingKindTextId(name.kind, c.model), c.textId);
        // The picture depends on kind, camera side and model, and a name without a camera letter
        // takes the rear picture. So "alwa_2020x101_123456_F.avi" gets 3, where its readable front
        // twin gets 0, because reading stopped at the month before the letter.
        const int picture = RecordingPictureIndex(name.kind, name.IsFront(), c.model);
        // A negative expectation only asks that the index lie at or past the model's picture
        // count, so no picture of the strip is drawn for it, without pinning the exact value.
        if (c.picture < 0)
            EXPECT_GE(picture, RecordingPictureCount(c.model));
        else
            EXPECT_EQ(picture, c.picture);
        EXPECT_EQ(name.sortKey, QString::fromLatin1(c.key));
        // A row's 0 camera is compared with a default QChar, the value left when the parser reads
        // no letter.
        EXPECT_EQ(name.camera, c.camera ? QChar(QLatin1Char(c.camera)) : QChar());
        // Date validity is judged apart from parsing success: "alwa_20200230_..." matches the
        // grammar fully yet has no 30 February, so the kind is known while the date is invalid.
        EXPECT_EQ(RecordingDateValid(name.time), c.dateValid);
    }
}

TEST(RecordingNameTest, FieldsAndTimeOfDay)
{
    // The digits split by the fixed field widths: "20200101" gives 2020, 01, 01 and "123456" gives
    // 12, 34, 56.
    const RecordingName name = ParseRecordingName(QStringLiteral("alwa_20200101_123456_F.avi"), ModelK210);
    EXPECT_EQ(name.time.wYear, 2020);
    EXPECT_EQ(name.time.wMonth, 1);
    EXPECT_EQ(name.time.wDay, 1);
    EXPECT_EQ(name.time.wHour, 12);
    EXPECT_EQ(name.time.wMinute, 34);
    EXPECT_EQ(name.time.wSecond, 56);
    // Time validity is separate from date validity, so an in-range date can still carry an
    // impossible time of day.
    EXPECT_TRUE(RecordingTimeValid(name.time));
    // Here "246000" reads as hour 24, minute 60 and second 0, and the test expects
    // RecordingTimeValid to refuse that.
    EXPECT_FALSE(RecordingTimeValid(ParseRecordingName(QStringLiteral("alwa_20200101_246000_F.avi"), ModelK210).time));
    // The strip value is shared by both families below model 14 and changes only for ModelK290,
    // the model whose rows above use the ten-picture strip.
    EXPECT_EQ(RecordingPictureStrip(ModelK210), 161);
    EXPECT_EQ(RecordingPictureStrip(ModelK270), 161);
    EXPECT_EQ(RecordingPictureStrip(ModelK290), 162);
}

// The swap targets the final "_F" or "_R" before a three-letter extension. It picks the new letter
// from the isFront the caller passes, not from the letter present, so a rear "_X" row gets "_F". A
// result equal to the path itself comes back empty.
TEST(PartnerPathTest, SwapsTheCameraLetterOfRecorderNamesOnly)
{
    struct Case {
        const char* path;
        bool isFront;
        const char* partner; // "" = refused
    } cases[] = {
        {"/card/DCIM/event_20200101_120000_F.avi", true, "/card/DCIM/event_20200101_120000_R.avi"},
        {"/card/DCIM/event_20200101_120000_R.avi", false, "/card/DCIM/event_20200101_120000_F.avi"},
        {"/c/_F.mp4", true, "/c/_R.mp4"},
        {"", true, ""},
        {"F.mp4", true, ""},
        {"a", false, ""},
        {"/card/x_/F.avi", true, ""},     // the letter's '_' belongs to the folder
        {"/card/clip.avi", false, ""},    // not a recorder's name
        {"/card/alwa_x_F.mpeg", true, ""}, // not a three-letter extension
        // Never the file itself: a row that read no camera (a prefix the model does not know)
        // counts as rear, whatever letter its name carries.
        {"/card/DCIM/evnt_20200101_120000_F.mp4", false, ""},
        {"/card/DCIM/evnt_20200101_120000_R.mp4", true, ""},
        {"/card/DCIM/evnt_20200101_120000_X.mp4", false, "/card/DCIM/evnt_20200101_120000_F.mp4"},
    };
    // The path is streamed on failure so the mismatching row can be found among the cases.
    for (const Case& c : cases)
        EXPECT_EQ(PartnerRecordingPath(QString::fromLatin1(c.path), c.isFront), QString::fromLatin1(c.partner)) << c.path;
}

// Unlike the partner rule, this looks only at the file name's own letter: an upper-case 'F' after
// the name's last '_', never a folder's, and a bare "F.mp4" has no '_' at all.
TEST(PartnerPathTest, AFileNamesTheFrontCameraByItsOwnLetter)
{
    struct Case {
        const char* path;
        bool front;
    } cases[] = {
        {"/card/DCIM/evnt_20200101_120000_F.mp4", true},
        {"/card/DCIM/evnt_20200101_120000_R.mp4", false},
        {"/card/DCIM/evnt_20200101_120000_f.mp4", false}, // the recorder writes an upper-case letter
        {"/card/F_/x.mp4", false},                       // the letter must be the name's own
        {"F.mp4", false},
    };
    // The path is streamed on failure because the table gives its rows no names.
    for (const Case& c : cases)
        EXPECT_EQ(NamesFrontCamera(QString::fromLatin1(c.path)), c.front) << c.path;
}

} // namespace
