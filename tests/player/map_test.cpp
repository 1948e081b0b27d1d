// The map page and its bridge: the page written per language into the private folder,
// positions no receiver reports, what the map scheme serves, the Position popup's closing, and
// no service key in the sources. The page loaded in the web engine is tested in player_media.

#include "MapPanelFixture.h"

#include "app/Settings.h"
#include "player/MapPage.h"
#include "player/MapPageFolder.h"
#include "player/MapScheme.h"
#include "player/PositionDlg.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QCoreApplication>

#include <clocale>
#include <limits>

#include <gtest/gtest.h>

// Longitude and latitude come in degrees and minutes run together and leave as decimal degrees
// with six places. For example, 12651.8696 is 126° 51.8696′, and 51.8696 / 60 = 0.864493, giving
// "126.864493". A third argument of 1 or 0 is passed on as a quoted flag, -1 leaves it out, and a
// zero coordinate gives no call at all.
TEST(MapPage, PositionsReachThePageInDecimalDegreesWithDots)
{
    // The string setlocale returns may be overwritten by the next setlocale call, so it is copied
    // before the locale is switched. A null result falls back to "C".
    const char* const saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = saved ? saved : "C";
    // Where this locale is not installed the call fails and the test runs in the current locale,
    // so it checks nothing extra there.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a comma locale, where it exists
    struct Case {
        double longitude;
        double latitude;
        int first;
        const char* call;
    };
    const Case cases[] = {
        {12651.8696, 3733.4217, 1, R"(setLatLag("126.864493", "37.557028", "1");)"},
        {12651.8696, 3733.4217, 0, R"(setLatLag("126.864493", "37.557028", "0");)"},
        {-12651.8696, -3733.4217, 0, R"(setLatLag("-126.864493", "-37.557028", "0");)"},
        {12651.8696, 3733.4217, -1, R"(setLatLag("126.864493", "37.557028");)"},
        {0.0, 3733.4217, 1, ""},
        {12651.8696, 0.0, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMapPage::SetLatLagCall(c.longitude, c.latitude, c.first), QString::fromLatin1(c.call));
    // The locale is process-wide, so it is restored for the tests that follow. Failed EXPECTs do
    // not return early, so this line always runs.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// Values beyond the globe, or with a minutes part of 60 or more, give an empty call. Tracing
// 12659.9999: 59.9999 / 60 = 0.9999983, printed as "126.999998". 12660.0 has a minutes part of
// exactly 60, and -3799.5 has 99.5, so both are refused.
TEST(MapPage, APositionNoReceiverReportsIsNoFix)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    struct Case {
        double longitude;
        double latitude;
        const char* call; // empty: no call
    };
    const Case cases[] = {
        {1e298, 3733.4217, ""},
        {12651.8696, -1e298, ""},
        {2e11, 3733.4217, ""},
        {12651.8696, 2e11, ""},
        {max, -max, ""},
        {nan, 3733.4217, ""},
        {12651.8696, nan, ""},
        {inf, 3733.4217, ""},
        {12651.8696, -inf, ""},
        // The edges of the globe are positions; a hair beyond them is not.
        {18000.0, 9000.0, R"(setLatLag("180.000000", "90.000000");)"},
        {-18000.0, -9000.0, R"(setLatLag("-180.000000", "-90.000000");)"},
        {18000.0001, 3733.4217, ""},
        {-18000.0001, 3733.4217, ""},
        {12651.8696, 9000.0001, ""},
        {12651.8696, -9000.0001, ""},
        // Minutes run below 60.
        {12659.9999, 3759.9999, R"(setLatLag("126.999998", "37.999998");)"},
        {12660.0, 3733.4217, ""},
        {12651.8696, -3799.5, ""},
    };
    for (const Case& c : cases) {
        // The trace prints the failing case's coordinates, since the same expectation runs for
        // every row.
        SCOPED_TRACE(testing::Message() << c.longitude << ", " << c.latitude);
        EXPECT_EQ(CMapPage::SetLatLagCall(c.longitude, c.latitude, -1), QString::fromLatin1(c.call));
    }
}

// Each URL below is resolved against the published page's folder URL. Only the page itself and
// regular files inside the Leaflet folder may map to a file.
TEST(MapScheme, ServesThePageAndItsLibraryAndNothingElse)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    // "leaflet-other" sits beside "leaflet" with the same prefix, so a check that only compares
    // path prefixes would let it through.
    for (const char* folder : {"pages", "leaflet/images", "leaflet-other"})
        ASSERT_TRUE(dir.mkpath(QLatin1String(folder)));
    ASSERT_TRUE(WriteLeafletStub(QDir(dir.filePath(QStringLiteral("leaflet")))));
    for (const char* name : {"pages/notes.txt", "secret.js", "leaflet/images/marker-icon.png", "leaflet-other/x.js"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("var leaked = true;");
    }
    // On Unix QFile::link creates a symbolic link. These two links point out of the library
    // folder, one to the root and one to the sibling folder.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.js")), dir.filePath(QStringLiteral("leaflet/out.js"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("leaflet-other/x.js")), dir.filePath(QStringLiteral("leaflet/near.js"))));
    // The options hold an empty service key and the Leaflet folder. With no key, the page is built
    // on Leaflet.
    const QString page = CMapPage::Write(dir.filePath(QStringLiteral("pages")), 1, {QString(), dir.filePath(QStringLiteral("leaflet"))});
    ASSERT_FALSE(page.isEmpty());
    const QUrl pageUrl = CMapScheme::UrlOf(page);
    ASSERT_EQ(pageUrl.scheme(), QStringLiteral("tavo-map"));
    // A file that Write did not publish gets no scheme URL, even when it lies in the same folder.
    EXPECT_TRUE(CMapScheme::UrlOf(dir.filePath(QStringLiteral("pages/notes.txt"))).isEmpty());

    struct Case {
        const char* url; // relative to the page
        const char* file; // in root; empty: not served
    };
    const Case cases[] = {
        {"MAP.HTM", "pages/MAP.HTM"},
        {"leaflet/leaflet.js", "leaflet/leaflet.js"},
        {"leaflet/images/marker-icon.png", "leaflet/images/marker-icon.png"},
        {"notes.txt", ""},
        {"leaflet", ""},
        {"leaflet/", ""},
        {"leaflet/images", ""},
        {"leaflet/missing.js", ""},
        {"leaflet/out.js", ""},  // a link out of the library
        {"leaflet/near.js", ""}, // a link into a folder whose name begins alike
        {"leaflet/..%2F..%2Fsecret.js", ""},
        {"leaflet/%2E%2E/%2E%2E/secret.js", ""},
        {"leaflet/%2F" , ""},
        {"%2E%2E/secret.js", ""},
        {"MAP.HTM?x=1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // RemoveFilename keeps the page's folder, and StrictMode keeps the percent-encoded dots
        // and slashes as written, so each escape is tested as it stands.
        const QUrl url(pageUrl.toString(QUrl::RemoveFilename) + QLatin1String(c.url), QUrl::StrictMode);
        // Both sides are canonicalised so that links in the temporary path do not make equal files
        // compare unequal.
        const QString expected = *c.file ? QFileInfo(dir.filePath(QLatin1String(c.file))).canonicalFilePath() : QString();
        const QString served = CMapScheme::FileFor(url);
        EXPECT_EQ(served.isEmpty() ? served : QFileInfo(served).canonicalFilePath(), expected);
    }
    // Only the scheme's own host and published pages.
    for (const QString& other : {pageUrl.toString().replace(QLatin1String("//map/"), QLatin1String("//other/")),
             QStringLiteral("tavo-map://map/999999/MAP.HTM"), QUrl::fromLocalFile(page).toString()}) {
        SCOPED_TRACE(other.toStdString());
        // The three URLs are a foreign host, a page number that was never published, and the
        // page's plain file URL. None of them may be served.
        EXPECT_TRUE(CMapScheme::FileFor(QUrl(other)).isEmpty());
    }
}

// Language 0 gets a UTF-8 byte order mark and 1 does not. 2 loads the Baidu script over https, and
// an unknown number such as 7 gets the Korean text.
TEST(MapPage, EachLanguageGetsItsPageAndAKeyOnlyFromTheUser)
{
    const MapPageOptions noKey {QString(), QStringLiteral("/usr/share/javascript/leaflet")};
    const QByteArray korean = CMapPage::PageText(0, noKey);
    EXPECT_TRUE(korean.startsWith("\xEF\xBB\xBF"));
    // Leaflet beside the page in the program's scheme, never as a local file.
    EXPECT_TRUE(korean.contains("src=\"leaflet/leaflet.js\""));
    EXPECT_FALSE(korean.contains("file:"));
    EXPECT_FALSE(CMapPage::PageText(1, noKey).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(CMapPage::PageText(7, noKey), korean); // any other language: the Korean page
    const QByteArray chinese = CMapPage::PageText(2, noKey);
    EXPECT_TRUE(chinese.contains("https://api.map.baidu.com/api?v=1.2"));
    EXPECT_FALSE(chinese.contains("http://"));
    for (const QByteArray& page : {korean, chinese})
        for (const char* part : {"id=\"map_canvas\"", "function setLatLag(Longitude, Latitude, bFirst)", "function clearMarker()", "window.onerror"})
            EXPECT_TRUE(page.contains(part)) << part;

    const QString key = QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123456789-_x");
    // The size is asserted so the test fails loudly if the key literal is edited.
    ASSERT_EQ(key.size(), 39);
    const QByteArray google = CMapPage::PageText(1, {key, noKey.leafletFolder});
    EXPECT_TRUE(google.contains("https://maps.googleapis.com/maps/api/js?key=" + key.toLatin1()));
    EXPECT_FALSE(google.contains("leaflet.js"));
    EXPECT_TRUE(google.contains("function clearMarker()"));
    // A malformed key never reaches a page.
    const QByteArray injected = CMapPage::PageText(1, {QStringLiteral("\"><script>alert(1)</script>"), noKey.leafletFolder});
    EXPECT_FALSE(injected.contains("alert(1)"));
    EXPECT_TRUE(injected.contains("leaflet.js"));
}

TEST(MapPage, NoServiceKeyIsInTheSources)
{
    // The pattern matches the shape of a Google API key: a fixed prefix followed by 35 key
    // characters.
    const QRegularExpression googleKey(QStringLiteral("AIza[0-9A-Za-z_-]{35}"));
    int files = 0;
    for (const char* folder : {"player", "res", "app", "settings", "tests", "tools"}) {
        QDirIterator it(QStringLiteral(TAVO_SOURCE_DIR "/") + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ++files;
            // Latin-1 maps every byte to a character, so binary files in the tree can still be
            // searched.
            EXPECT_FALSE(googleKey.match(QString::fromLatin1(file.readAll())).hasMatch()) << file.fileName().toStdString();
        }
    }
    // If TAVO_SOURCE_DIR pointed at the wrong place, the scan would find nothing and pass
    // trivially. The minimum count guards against that.
    EXPECT_GT(files, 50);
}

TEST(MapPageFolder, IsPrivateAndGoesAwayWithItsPage)
{
    QTemporaryDir parent;
    QString path, page;
    {
        CMapPageFolder folder(parent.path());
        ASSERT_TRUE(folder.IsValid());
        path = folder.Path();
        // The mask keeps only the permission bits. The folder must grant read, write and execute
        // to its owner and nothing to anyone else.
        EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        page = CMapPage::Write(path, 0, {});
        EXPECT_EQ(page, path + QStringLiteral("/MAP.HTM"));
        EXPECT_TRUE(QFile::exists(page));
    }
    EXPECT_FALSE(QFile::exists(page));
    // Leaving the scope destroys the folder object, which removes both the page and the folder.
    EXPECT_FALSE(QFileInfo::exists(path));
    // The process's folder lies in the user's runtime folder, never beside the program.
    const QString process = CMapPageFolder::ForProcess().Path();
    ASSERT_FALSE(process.isEmpty());
    EXPECT_FALSE(process.startsWith(QCoreApplication::applicationDirPath()));
    // No group read and no read or execute for others, whatever the umask left for write bits.
    EXPECT_EQ(QFileInfo(process).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    // With no folder, Write publishes nothing and returns an empty path.
    EXPECT_TRUE(CMapPage::Write(QString(), 0, {}).isEmpty());
}

TEST_F(MapPanelWindow, ThePositionPopupReportsItsClosingOnce)
{
    PositionClosingsCounter owner;
    auto* popup = new CPositionDlg(&owner);
    // The latitude and longitude are each passed as an integer part and a fractional part, which
    // combine to 3733.4217 and 12651.8696.
    ASSERT_TRUE(popup->Create(3733, 4217, 12651, 8696, LanguageEnglish));
    EXPECT_NEAR(popup->CurrentLatitude(), 3733.4217, 1e-9);
    EXPECT_NEAR(popup->CurrentLongitude(), 12651.8696, 1e-9);
    EXPECT_TRUE(QFile::exists(popup->PagePath()));
    EXPECT_EQ(popup->GetDlgItem(CPositionDlg::IDC_POSITION_BROWSER)->geometry(), QRect(0, 0, 471, 681));
    // Before its page has loaded a position is kept but not called.
    popup->ShowPosition(-12700.5, 3500.25);
    EXPECT_EQ(popup->CurrentLongitude(), -12700.5);
    EXPECT_FALSE(popup->Browser().IsNavigated());

    // Escape and close() are two routes to closing. The counter checks that together they produce
    // one report.
    QTest::keyClick(popup, Qt::Key_Escape);
    popup->close();
    QCoreApplication::processEvents();
    // A second round runs events that were posted while the first round was being handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.closings, 1);
    EXPECT_TRUE(popup->isVisible()); // the owner destroys it
    // Once closed, the popup refuses both scripts and navigation.
    EXPECT_FALSE(popup->Browser().CallScript(QStringLiteral("void 0;")));
    EXPECT_FALSE(popup->Navigate());
    // The counter owner does not delete the popup, so the test does.
    delete popup;
}
