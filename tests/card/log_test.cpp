// Route and OBD logs: record layouts, the texts the Information pages list, header count
// rules, the search on the card and reads of damaged files.

#include "card/LogText.h"
#include "card/ObdLogFile.h"
#include "card/RouteLogFile.h"
#include "log_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One route record with every field set to a distinct value.
LogBytes SampleRouteRecord(int size)
{
    // Bytes 4 to 9 hold 120, 3, 11, 9, 5 and 7, and the row lists them as 2020/03/11 09:05:07.
    // Byte 2 is the weekday: 3 lists as WED, and setting it to 9 empties the day cell. Byte 3
    // holds 1, which lists as status A. The order 513 sits at offset 0.
    LogBytes r(size);
    r.u16(0, 513).u8(2, 3).u8(3, 1).u8(4, 120).u8(5, 3).u8(6, 11).u8(7, 9).u8(8, 5).u8(9, 7);
    // The latitude 3733 with fraction 1234 lists as 3733.1234. The longitude fraction 567 is
    // padded to four digits, giving 12658.0567. The 87 at offset 18 is the current speed, and
    // 123456 at offset 20 lists as the mileage 12345.6.
    r.u16(10, 3733).u16(12, 1234).u16(14, 12658).u16(16, 567).u16(18, 87).u32(20, 123456);
    // The top speed is 131 at offset 28. The 'N' and 'E' hemisphere letters at 30 and 31 leave the
    // texts unsigned.
    r.u32(24, 0xFFFFFFFF).u16(28, 131).ch(30, 'N').ch(31, 'E');
    // The three G values list in steps of 1/256: -256 gives -1.00, 384 gives +1.50, and 1 rounds
    // to +0.00. BAT is in tenths, so 126 lists as 12.6.
    r.s16(32, -256).s16(34, 384).s16(36, 1).s16(38, 126);
    // Only the 44-byte layout carries the two newer values. Through Tenths, 125 lists as "12.5"
    // and 7 as " 0.7".
    if (size == 44)
        r.u16(40, 125).u16(42, 7);
    return r;
}

// One OBD record: 68 bytes, or 72 with two newer values. Bytes 5 to 10 hold 121, 12, 31, 0, 0, 0,
// listed as 2021/12/31 00:00:00, and byte 11 holds weekday 6, listed as SAT. The order 70000 is at
// offset 0.
LogBytes SampleObdRecord(int size)
{
    LogBytes r(size);
    r.u32(0, 70000).u8(4, 0xEE).u8(5, 121).u8(6, 12).u8(7, 31).u8(8, 0).u8(9, 0).u8(10, 0).u8(11, 6);
    // The GPS speed 88 sits at offset 20, ahead of the current speed at 24, yet it lists after it.
    // The 'S' and 'W' letters sign only MapPosition, not the listed text.
    r.u16(12, 3733).u16(14, 1234).u16(16, 12658).u16(18, 567).s16(20, 88).ch(22, 'S').ch(23, 'W');
    // The rpm is 2500. The s32 mileage 12345 lists as "   12.3", the battery value 12600 as 12.6,
    // and the accelerator as 15.
    r.s16(24, 90).s16(26, 2500).s32(28, 12345).s16(32, 12600).s16(34, 15);
    // The switches at 36, 38 and 40 hold 1, 0 and 2, which list as ON, OFF and "-". Steering -45
    // is at 42, the seat belt at 44, gear level 5 at 46, gear 4 at 48 (listed as D) and the
    // parking brake 0 at 50.
    r.s16(36, 1).s16(38, 0).s16(40, 2).s16(42, -45).s16(44, 1).s16(46, 5).s16(48, 4).s16(50, 0);
    // The throttle is 33, and the temperature 2150 lists as 21.5. The G values 128, -64 and 256
    // list as +0.50, -0.25 and +1.00.
    r.s16(52, 33).s16(54, 2150).u32(56, 0xFFFFFFFF).s16(60, 128).s16(62, -64).s16(64, 256).u16(66, 0xFFFF);
    // Through Tenths, 999 lists as "99.9" and 10 as " 1.0".
    if (size == 72)
        r.u16(68, 999).u16(70, 10);
    return r;
}

// The record follows a header built by LogHeader(1, 0), so the log holds exactly this record.
QByteArray OneRecordLog(const LogBytes& record)
{
    return LogHeader(1, 0) + record.bytes();
}

} // namespace

// The list's columns run No., Order, Date, Time, Day, latitude, longitude, Mileage, Current
// Speed, Top Speed, Value, X, Y, Z, BAT (and the two newer values), whatever the record's
// field order.
TEST(LogRouteRecord, ListsEveryFieldAsShown)
{
    const QStringList expected{"1", "513", "2020/03/11", "09:05:07", "WED", "3733.1234", "12658.0567",
        "12345.6", "87", "131", "A", "-1.00", "+1.50", "+0.00", "12.6"};
    // Each pair's first member is the title id; ColumnTitleIds below returns these in the same
    // order.
    const QList<LogColumn> columns{{247, 38}, {248, 38}, {243, 86}, {249, 72}, {244, 38}, {250, 64},
        {251, 72}, {245, 60}, {253, 60}, {246, 60}, {252, 24}, {318, 48}, {319, 48}, {320, 48}, {321, 48}};
    // The flag picks the layout: false reads 40-byte route records, true reads 44-byte ones and
    // adds two columns. ReadLogData parses bytes held in memory, with no path set.
    RouteLogFile avi(false);
    avi.ReadLogData(OneRecordLog(SampleRouteRecord(40)));
    ASSERT_EQ(avi.RecordCount(), 1);
    EXPECT_EQ(avi.RowTexts(0), expected);
    EXPECT_EQ(avi.Columns(), columns);

    RouteLogFile mp4(true);
    mp4.ReadLogData(OneRecordLog(SampleRouteRecord(44)));
    ASSERT_EQ(mp4.RecordCount(), 1);
    EXPECT_EQ(mp4.RowTexts(0), (expected + QStringList{"12.5", " 0.7"}));
    EXPECT_EQ(mp4.Columns(), (columns + QList<LogColumn>{{378, 48}, {379, 48}}));
    EXPECT_EQ(mp4.ColumnTitleIds(), (QList<int>{247, 248, 243, 249, 244, 250, 251, 245, 253, 246,
                                        252, 318, 319, 320, 321, 378, 379}));
    // Rows outside the records, past the end or negative, give an empty list rather than failing.
    EXPECT_TRUE(mp4.RowTexts(1).isEmpty());
    EXPECT_TRUE(mp4.RowTexts(-1).isEmpty());
}

// Current Speed comes before GPS Speed, as the list's titles run.
TEST(LogObdRecord, ListsEveryFieldAsShown)
{
    // The OBD list shows coordinates without a sign even though the hemispheres are S and W.
    const QStringList expected{"1", "70000", "2021/12/31", "00:00:00", "SAT", "3733.1234",
        "12658.0567", "90", "88", "2500", "   12.3", "12.6", "15", "ON", "OFF", "-", "-45", "ON",
        "5", "D", "OFF", "33", "21.5", "+0.50", "-0.25", "+1.00"};
    const QList<LogColumn> columns{{327, 38}, {328, 38}, {329, 78}, {330, 64}, {331, 40}, {332, 72},
        {333, 80}, {334, 62}, {326, 62}, {335, 52}, {336, 62}, {337, 48}, {338, 38}, {339, 62},
        {340, 74}, {341, 62}, {342, 60}, {343, 60}, {344, 48}, {345, 62}, {346, 72}, {347, 60},
        {348, 64}, {349, 48}, {350, 48}, {351, 48}};
    ObdLogFile avi(false);
    avi.ReadLogData(OneRecordLog(SampleObdRecord(68)));
    ASSERT_EQ(avi.RecordCount(), 1);
    EXPECT_EQ(avi.RowTexts(0), expected);
    EXPECT_EQ(avi.Columns(), columns);

    ObdLogFile mp4(true);
    mp4.ReadLogData(OneRecordLog(SampleObdRecord(72)));
    EXPECT_EQ(mp4.RowTexts(0), (expected + QStringList{"99.9", " 1.0"}));
    EXPECT_EQ(mp4.Columns(), (columns + QList<LogColumn>{{378, 48}, {379, 48}}));
}

// The "no data" markers of the OBD log: each case sets one field of the sample record.
TEST(LogObdRecord, NoDataMarkers)
{
    struct Case {
        const char* what;
        int offset;
        int value;
        int column; // index in RowTexts
        const char* shown;
    };
    const Case cases[] = {
        {"rpm -2 is an electric drive", 26, -2, 9, "EV"},
        {"rpm -1 has no data", 26, -1, 9, "-"},
        {"rpm 0", 26, 0, 9, "0"},
        {"current speed negative", 24, -1, 7, "-"},
        {"GPS speed kept without a current speed", 24, -1, 8, "88"},
        {"GPS speed negative", 20, -1, 8, "-"},
        {"current speed kept without a GPS speed", 20, -1, 7, "90"},
        {"GPS speed 0", 20, 0, 8, "0"},
        {"gear level 0", 46, 0, 18, "-"},
        {"gear level negative", 46, -3, 18, "-"},
        {"gear P", 48, 1, 19, "P"},
        {"gear R", 48, 2, 19, "R"},
        {"gear N", 48, 3, 19, "N"},
        {"gear 5 as number", 48, 5, 19, "5"},
        {"gear 0", 48, 0, 19, "-"},
        {"gear negative", 48, -1, 19, "-"},
        {"steering 9999", 42, 9999, 16, "-"},
        {"steering negative shown", 42, -720, 16, "-720"},
        {"temperature 9999", 54, 9999, 22, "-"},
        {"temperature below zero", 54, -550, 22, "-5.5"},
        {"foot brake 2", 36, 2, 13, "-"},
        {"seat belt 0", 44, 0, 17, "OFF"},
        {"parking brake 1", 50, 1, 20, "ON"},
        {"accelerator negative", 34, -1, 12, "-"},
        {"throttle negative", 52, -1, 21, "-"},
        {"battery negative", 32, -1, 11, "-"},
    };
    // Each case starts again from the full sample and overwrites one s16, so every other column
    // keeps its sample value. For example, a current speed of -1 still leaves the GPS column at
    // 88.
    for (const Case& c : cases) {
        LogBytes record = SampleObdRecord(68);
        // The value is narrowed to int16 to match s16; 9999 and -720 both fit.
        record.s16(c.offset, std::int16_t(c.value));
        ObdLogFile log(false);
        log.ReadLogData(OneRecordLog(record));
        EXPECT_EQ(log.RowTexts(0).value(c.column), QString::fromLatin1(c.shown)) << c.what;
    }

    // The mileage is an s32 at offset 28, which the s16 table cannot set. The whole field at -1
    // lists as "-" in column 10.
    LogBytes negativeMileage = SampleObdRecord(68);
    negativeMileage.s32(28, -1);
    ObdLogFile log(false);
    log.ReadLogData(OneRecordLog(negativeMileage));
    EXPECT_EQ(log.RowTexts(0).value(10), "-");
}

TEST(LogText, WeekdaysAndStatus)
{
    // Index 0 is SUN, so Weekday takes a 0-based day.
    const char* const names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(LogText::Weekday(d), QString::fromLatin1(names[d]));
    // A garbled weekday has no name: the cell stays empty instead of reading past the names.
    for (int d : {7, 8, 100, 255, -1})
        EXPECT_EQ(LogText::Weekday(d), QString()) << d;

    // Only 1 and 2 have their own letters (A and F); 0, 3 and 255 all list as V.
    struct { int status; const char* shown; } statuses[] = {{1, "A"}, {2, "F"}, {0, "V"}, {3, "V"}, {255, "V"}};
    for (const auto& s : statuses)
        EXPECT_EQ(RouteLogFile::StatusText(s.status), QString::fromLatin1(s.shown)) << s.status;

    // A weekday byte of 9 in a route record lists an empty day cell.
    LogBytes record = SampleRouteRecord(40);
    record.u8(2, 9);
    RouteLogFile log(false);
    log.ReadLogData(OneRecordLog(record));
    EXPECT_EQ(log.RowTexts(0).value(4), QString());
}

TEST(LogText, NumbersInTenthsAndGSensor)
{
    // Tenths prints value / 10 and value % 10, so 5 gives " 0.5". GSensor prints value / 256 with
    // a sign and two decimals: 126 / 256 = 0.492 gives +0.49, and 1000 / 256 = 3.906 gives +3.91.
    struct { int value; const char* tenths; const char* gsensor; } cases[] = {
        {126, "12.6", "+0.49"},
        {5, " 0.5", "+0.02"},
        {0, " 0.0", "+0.00"},
        {1000, "100.0", "+3.91"},
        {-256, "-25.-6", "-1.00"}, // "%2d.%1d" of a negative value keeps the sign in both parts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogText::Tenths(c.value), QString::fromLatin1(c.tenths)) << c.value;
        EXPECT_EQ(LogText::GSensor(c.value), QString::fromLatin1(c.gsensor)) << c.value;
    }
}

TEST(LogMapPosition, HemispheresAndText)
{
    struct Case {
        int lat, latFrac, lon, lonFrac;
        char latHemi, lonHemi;
        const char* latText;
        const char* lonText;
        double latitude, longitude;
    };
    // In these cases 'N'/'E' and a zero byte keep the value positive, while 'S'/'W', lowercase 'n'
    // and 'x' make it negative. The last case shows the padding: 12 and 5 become "0012.0005" (four
    // integer digits) and "00012.0005" (five).
    const Case cases[] = {
        {3733, 1234, 12658, 5678, 'N', 'E', "3733.1234", "12658.5678", 3733.1234, 12658.5678},
        {3733, 1234, 12658, 5678, 'S', 'W', "3733.1234", "12658.5678", -3733.1234, -12658.5678},
        {3733, 1234, 12658, 5678, 0, 0, "3733.1234", "12658.5678", 3733.1234, 12658.5678},
        {3733, 1234, 12658, 5678, 'n', 'x', "3733.1234", "12658.5678", -3733.1234, -12658.5678},
        {12, 5, 12, 5, 'N', 'E', "0012.0005", "00012.0005", 12.0005, 12.0005},
    };
    for (const Case& c : cases) {
        LogBytes route = SampleRouteRecord(40);
        route.u16(10, c.lat).u16(12, c.latFrac).u16(14, c.lon).u16(16, c.lonFrac).ch(30, c.latHemi).ch(31, c.lonHemi);
        RouteLogFile routeLog(false);
        routeLog.ReadLogData(OneRecordLog(route));
        EXPECT_EQ(routeLog.RowTexts(0).value(5), QString::fromLatin1(c.latText));
        EXPECT_EQ(routeLog.RowTexts(0).value(6), QString::fromLatin1(c.lonText));
        // The double is ddmm plus fraction / 10000, signed by hemisphere and not turned into
        // degrees, so 3733.1234 stays 3733.1234.
        EXPECT_DOUBLE_EQ(routeLog.MapPosition(0).latitude, c.latitude);
        EXPECT_DOUBLE_EQ(routeLog.MapPosition(0).longitude, c.longitude);
        // The map popup also gets the stored parts, without the hemisphere.
        EXPECT_EQ(routeLog.MapPosition(0).latitudeDdmm, c.lat);
        EXPECT_EQ(routeLog.MapPosition(0).latitudeFraction, c.latFrac);
        EXPECT_EQ(routeLog.MapPosition(0).longitudeDddmm, c.lon);
        EXPECT_EQ(routeLog.MapPosition(0).longitudeFraction, c.lonFrac);

        // The OBD record keeps the same parts at offsets 12 to 23 and must give the same text and
        // position.
        LogBytes obd = SampleObdRecord(72);
        obd.u16(12, c.lat).u16(14, c.latFrac).u16(16, c.lon).u16(18, c.lonFrac).ch(22, c.latHemi).ch(23, c.lonHemi);
        ObdLogFile obdLog(true);
        obdLog.ReadLogData(OneRecordLog(obd));
        EXPECT_EQ(obdLog.RowTexts(0).value(5), QString::fromLatin1(c.latText));
        EXPECT_DOUBLE_EQ(obdLog.MapPosition(0).latitude, c.latitude);
        EXPECT_DOUBLE_EQ(obdLog.MapPosition(0).longitude, c.longitude);
    }
}

// Record counts: the header rule of each log, limited to the whole records the file holds.
TEST(LogHeaderCount, RulesAndTruncatedFiles)
{
    struct Case {
        const char* what;
        bool obd;
        bool mp4;
        std::uint32_t count, secondCount;
        int recordsInFile;
        int extraBytes; // a partial record at the end
        int expected;
    };
    // A route log uses the second count only when it is nonzero and below the first; an OBD log
    // ignores the second count. Either way the result is capped at the whole records present,
    // including for 0xFFFFFFFF and for 0x80000000, which is negative as an int32.
    const Case cases[] = {
        {"route 100/60 uses the second count", false, false, 100, 60, 100, 0, 60},
        {"route 100/0 uses the first", false, true, 100, 0, 100, 0, 100},
        {"route 60/100 keeps the smaller first", false, false, 60, 100, 100, 0, 60},
        {"OBD ignores the second count", true, false, 100, 60, 100, 0, 100},
        {"OBD 100/60 in the newer layout", true, true, 100, 60, 100, 0, 100},
        {"header larger than the file", false, false, 100, 0, 7, 0, 7},
        {"partial last record dropped", true, false, 10, 0, 3, 67, 3},
        {"huge header count", false, true, 0xFFFFFFFFu, 0, 3, 5, 3},
        {"huge OBD count", true, true, 0x80000000u, 0, 2, 0, 2},
        {"zero count", false, false, 0, 0, 5, 0, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // This is the record size for each log and layout: OBD takes 68 or 72 bytes, route 40 or
        // 44.
        const int size = c.obd ? (c.mp4 ? 72 : 68) : (c.mp4 ? 44 : 40);
        const LogBytes sample = c.obd ? SampleObdRecord(size) : SampleRouteRecord(size);
        QByteArray bytes = LogWithRecords(sample.bytes(), c.recordsInFile, c.count, c.secondCount, c.obd);
        // These are trailing 0x7F bytes shorter than one record. In the OBD case, 67 bytes are one
        // short of 68 and must not count as a fourth record.
        bytes += QByteArray(c.extraBytes, '\x7F');
        const QString path = dir.filePath(QStringLiteral("log.bin"));
        ASSERT_TRUE(WriteFileAt(path, bytes));

        std::unique_ptr<LogFile> log;
        if (c.obd)
            log = std::make_unique<ObdLogFile>(c.mp4);
        else
            log = std::make_unique<RouteLogFile>(c.mp4);
        // ReadLogFile reads the path given to SetPath. A log that reads with zero records still
        // counts as loaded.
        log->SetPath(path);
        EXPECT_TRUE(log->ReadLogFile()) << c.what;
        EXPECT_TRUE(log->IsLoaded()) << c.what;
        EXPECT_EQ(log->RecordCount(), c.expected) << c.what;
        if (c.expected > 0) {
            // The order column of the last row equals its index, which shows the kept records are
            // the file's first ones, in order.
            EXPECT_EQ(log->RowTexts(c.expected - 1).value(1), QString::number(c.expected - 1)) << c.what;
        }
        EXPECT_TRUE(log->RowTexts(c.expected).isEmpty()) << c.what;

        // The in-memory read gives the same count.
        std::unique_ptr<LogFile> fromData;
        if (c.obd)
            fromData = std::make_unique<ObdLogFile>(c.mp4);
        else
            fromData = std::make_unique<RouteLogFile>(c.mp4);
        // Reading the same bytes from memory applies the same header rule and the same cap.
        fromData->ReadLogData(bytes);
        EXPECT_EQ(fromData->RecordCount(), c.expected) << c.what;
    }
}

TEST(LogHeaderCount, FilesShorterThanTheHeader)
{
    // Each size covers only part of a header, or at most LogHeader's first 12 bytes. The read
    // still succeeds and loads with no records.
    for (int size : {0, 1, 11, 12}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavo_000.drv"));
        ASSERT_TRUE(WriteFileAt(path, LogHeader(5, 0).left(size)));
        RouteLogFile log(false);
        log.SetPath(path);
        EXPECT_TRUE(log.ReadLogFile());
        EXPECT_TRUE(log.IsLoaded());
        EXPECT_EQ(log.RecordCount(), 0) << size;
        EXPECT_TRUE(log.AllRowTexts().isEmpty());
    }
}

// Opening a file that cannot be read leaves no records of the previous file behind.
TEST(LogOpen, FailedReadLeavesAnEmptyUnloadedLog)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.obd"));
    ASSERT_TRUE(WriteFileAt(good, LogWithRecords(SampleObdRecord(68).bytes(), 4, 4, 0, true)));
    ObdLogFile log(false);
    log.SetPath(good);
    ASSERT_TRUE(log.ReadLogFile());
    ASSERT_EQ(log.RecordCount(), 4);

    // A missing file and a directory both fail. Each failure drops the four records, clears
    // loaded, sets an error text and keeps the failed path.
    for (const QString& bad : {dir.filePath(QStringLiteral("missing.obd")), dir.path()}) {
        log.SetPath(bad);
        EXPECT_FALSE(log.ReadLogFile()) << bad.toStdString();
        EXPECT_FALSE(log.IsLoaded());
        EXPECT_EQ(log.RecordCount(), 0);
        EXPECT_TRUE(log.RowTexts(0).isEmpty());
        EXPECT_FALSE(log.ErrorText().isEmpty());
        EXPECT_EQ(log.Path(), bad);
    }

    // Reading the good file again restores the records. Release then drops them and clears the
    // loaded state.
    log.SetPath(good);
    EXPECT_TRUE(log.ReadLogFile());
    EXPECT_EQ(log.RecordCount(), 4);
    log.Release();
    EXPECT_FALSE(log.IsLoaded());
    EXPECT_EQ(log.RecordCount(), 0);
}

// The search over the cards: each name over every card before the next name.
TEST(LogFind, CardsAndNames)
{
    struct Card {
        bool tavoDrv, veskoDrv, obd;
    };
    struct Case {
        const char* what;
        std::vector<Card> cards;
        int routeCard; // index of the card whose route log is found, -1 none
        bool routeVesko;
        int obdCard;
    };
    // tavo_000.drv is sought on every card before vesko_000.drv, so "older name on the first,
    // current on the second" finds card 1. The OBD search runs apart from the route search.
    const Case cases[] = {
        {"no cards", {}, -1, false, -1},
        {"card without logs", {{false, false, false}}, -1, false, -1},
        {"only the older route name", {{false, true, false}}, 0, true, -1},
        {"both names: the current one", {{true, true, true}}, 0, false, 0},
        {"two cards with logs: the first", {{true, false, true}, {true, false, true}}, 0, false, 0},
        {"older name on the first, current on the second", {{false, true, false}, {true, false, true}}, 1, false, 1},
        {"OBD log on the second card only", {{true, false, false}, {false, false, true}}, 0, false, 1},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QStringList roots;
        const QByteArray route = LogWithRecords(SampleRouteRecord(44).bytes(), 2, 2, 0, false);
        const QByteArray obd = LogWithRecords(SampleObdRecord(72).bytes(), 3, 3, 0, true);
        for (size_t i = 0; i < c.cards.size(); ++i) {
            // Each root ends in '/' and contains a space. Expected paths are built with
            // QDir::filePath, so the slash join compares equal.
            const QString root = dir.filePath(QStringLiteral("card %1/").arg(i));
            QDir().mkpath(root);
            roots << root;
            if (c.cards[i].tavoDrv)
                WriteFileAt(root + "DrvInfo/tavo_000.drv", route);
            if (c.cards[i].veskoDrv)
                WriteFileAt(root + "DrvInfo/vesko_000.drv", route);
            if (c.cards[i].obd)
                WriteFileAt(root + "obd/tavo_000.obd", obd);
        }

        RouteLogFile routeLog(true);
        // When FindLogFile finds a log it also loads it, giving two records. When it finds none,
        // the path stays empty and nothing is loaded.
        EXPECT_EQ(routeLog.FindLogFile(roots), c.routeCard >= 0) << c.what;
        if (c.routeCard >= 0) {
            const QString expected = QDir(roots[c.routeCard]).filePath(
                c.routeVesko ? "DrvInfo/vesko_000.drv" : "DrvInfo/tavo_000.drv");
            EXPECT_EQ(routeLog.Path(), expected) << c.what;
            EXPECT_EQ(routeLog.RecordCount(), 2) << c.what;
        } else {
            EXPECT_TRUE(routeLog.Path().isEmpty()) << c.what;
            EXPECT_FALSE(routeLog.IsLoaded()) << c.what;
        }

        ObdLogFile obdLog(true);
        EXPECT_EQ(obdLog.FindLogFile(roots), c.obdCard >= 0) << c.what;
        if (c.obdCard >= 0) {
            EXPECT_EQ(obdLog.Path(), QDir(roots[c.obdCard]).filePath("obd/tavo_000.obd")) << c.what;
            EXPECT_EQ(obdLog.RecordCount(), 3) << c.what;
        }
    }
}
