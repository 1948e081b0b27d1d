// The map page and its bridge: the page written per language into the private folder, the
// setLatLag calls a loaded page receives (with a stub in place of the map library, so no
// network is needed), positions no receiver reports, what the page may load (nothing local)
// and where its links go (never in place of the map), the Position popup's closing, and no
// service key in the sources.

#include "FakeMediaPlayer.h"
#include "MapPageStub.h"

#include "../app/settings_fixture.h"

#include "app/Settings.h"
#include "app/SkinLabel.h"
#include "platform/WindowMessages.h"
#include "player/AviMainDlg.h"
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
#include <QTimer>
#include <QApplication>
#include <QWebEnginePage>

#include <clocale>
#include <limits>

#include <gtest/gtest.h>

namespace {

class MapPanelWindow : public TempConfigHome {
protected:
    void SetUp() override
    {
        TempConfigHome::SetUp();
        ASSERT_TRUE(m_stub.isValid());
        ASSERT_TRUE(WriteLeafletStub(QDir(m_stub.path())));
    }
    MapPageOptions StubOptions() const { return {QString(), m_stub.path()}; }

    // The older family's window with the stub library, Korean, not shown yet.
    std::unique_ptr<CAviMainDlg> CreateWindow()
    {
        MainDlgOptions options;
        options.createPlayer = [](CVideoPanel*, bool) { return std::make_unique<FakeMediaPlayer>(); };
        options.lookUpCardSpeedUnit = [](const MainWindowStart&) { return SpeedUnit::Unknown; };
        options.skinLoad.pauseAfterText = [] {};
        options.mapPage = [this] { return StubOptions(); };
        MainWindowStart start;
        start.model = ModelK240;
        start.language = LanguageKorean;
        auto window = std::make_unique<CAviMainDlg>(start, options);
        EXPECT_TRUE(window->Create());
        return window;
    }
    // ... shown with its map panel loaded.
    std::unique_ptr<CAviMainDlg> OpenMapPanel()
    {
        std::unique_ptr<CAviMainDlg> window = CreateWindow();
        window->show();
        window->OnInformation();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->MapBrowser().IsLoaded(); }, 60000));
        return window;
    }

    QTemporaryDir m_stub;
};

// The Position popup's owner: counts the closings the popup reports.
class PositionClosingsCounter : public QWidget {
public:
    bool event(QEvent* event) override
    {
        if (static_cast<int>(event->type()) == WM_APP_POSITION_CLOSED) {
            ++closings;
            return true;
        }
        return QWidget::event(event);
    }
    int closings = 0;
};

// The tests that load a page in the web engine (kept apart from the sanitizer runs, where the
// engine's own code trips them).
class LoadedMapPanel : public MapPanelWindow {};

// Waits until the page's script expression is true.
bool WaitForScript(QWebEnginePage* page, const QString& condition, int milliseconds = 20000)
{
    return QTest::qWaitFor([&] { return Evaluate(page, condition).toBool(); }, milliseconds);
}

} // namespace

TEST(MapPage, PositionsReachThePageInDecimalDegreesWithDots)
{
    const char* const saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = saved ? saved : "C";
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
    std::setlocale(LC_NUMERIC, previous.c_str());
}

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
        SCOPED_TRACE(testing::Message() << c.longitude << ", " << c.latitude);
        EXPECT_EQ(CMapPage::SetLatLagCall(c.longitude, c.latitude, -1), QString::fromLatin1(c.call));
    }
}

TEST(MapScheme, ServesThePageAndItsLibraryAndNothingElse)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    for (const char* folder : {"pages", "leaflet/images", "leaflet-other"})
        ASSERT_TRUE(dir.mkpath(QLatin1String(folder)));
    ASSERT_TRUE(WriteLeafletStub(QDir(dir.filePath(QStringLiteral("leaflet")))));
    for (const char* name : {"pages/notes.txt", "secret.js", "leaflet/images/marker-icon.png", "leaflet-other/x.js"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("var leaked = true;");
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.js")), dir.filePath(QStringLiteral("leaflet/out.js"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("leaflet-other/x.js")), dir.filePath(QStringLiteral("leaflet/near.js"))));
    const QString page = CMapPage::Write(dir.filePath(QStringLiteral("pages")), 1, {QString(), dir.filePath(QStringLiteral("leaflet"))});
    ASSERT_FALSE(page.isEmpty());
    const QUrl pageUrl = CMapScheme::UrlOf(page);
    ASSERT_EQ(pageUrl.scheme(), QStringLiteral("tavo-map"));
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
        const QUrl url(pageUrl.toString(QUrl::RemoveFilename) + QLatin1String(c.url), QUrl::StrictMode);
        const QString expected = *c.file ? QFileInfo(dir.filePath(QLatin1String(c.file))).canonicalFilePath() : QString();
        const QString served = CMapScheme::FileFor(url);
        EXPECT_EQ(served.isEmpty() ? served : QFileInfo(served).canonicalFilePath(), expected);
    }
    // Only the scheme's own host and published pages.
    for (const QString& other : {pageUrl.toString().replace(QLatin1String("//map/"), QLatin1String("//other/")),
             QStringLiteral("tavo-map://map/999999/MAP.HTM"), QUrl::fromLocalFile(page).toString()}) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_TRUE(CMapScheme::FileFor(QUrl(other)).isEmpty());
    }
}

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
    const QRegularExpression googleKey(QStringLiteral("AIza[0-9A-Za-z_-]{35}"));
    int files = 0;
    for (const char* folder : {"player", "res", "app", "settings", "tests", "tools"}) {
        QDirIterator it(QStringLiteral(TAVO_SOURCE_DIR "/") + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ++files;
            EXPECT_FALSE(googleKey.match(QString::fromLatin1(file.readAll())).hasMatch()) << file.fileName().toStdString();
        }
    }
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
        EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        page = CMapPage::Write(path, 0, {});
        EXPECT_EQ(page, path + QStringLiteral("/MAP.HTM"));
        EXPECT_TRUE(QFile::exists(page));
    }
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The process's folder lies in the user's runtime folder, never beside the program.
    const QString process = CMapPageFolder::ForProcess().Path();
    ASSERT_FALSE(process.isEmpty());
    EXPECT_FALSE(process.startsWith(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(QFileInfo(process).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    EXPECT_TRUE(CMapPage::Write(QString(), 0, {}).isEmpty());
}

TEST_F(MapPanelWindow, TheLoadedPageReceivesPositionsAndTheFirstPointFlag)
{
    auto window = CreateWindow();
    const QString pagePath = window->MapPagePath();
    ASSERT_TRUE(QFile::exists(pagePath));
    EXPECT_EQ(QFileInfo(pagePath).dir().path(), CMapPageFolder::ForProcess().Path());
    window->show();

    window->UpdateMapPosition(12651.8696, 3733.4217); // list shown: nothing is called
    window->OnInformation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->MapBrowser().IsLoaded(); }, 60000));
    QWebEnginePage* page = window->MapBrowser().View()->page();
    Evaluate(page, QString::fromLatin1(kRecordCalls));

    window->UpdateMapPosition(12651.8696, 3733.4217);
    window->UpdateMapPosition(0.0, 3733.4217);                // no fix: skipped
    window->UpdateMapPosition(-12651.8696, -3733.4217);       // south and west
    window->OnRecord();
    window->UpdateMapPosition(12600.0, 3700.0);               // map hidden: nothing
    window->OnInformation();                                  // shown again, not reloaded
    const QVariantList calls = Evaluate(page, QStringLiteral("recordedCalls")).toList();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].toStringList(), (QStringList {QStringLiteral("126.864493"), QStringLiteral("37.557028"), QStringLiteral("1")}));
    EXPECT_EQ(calls[1].toStringList(), (QStringList {QStringLiteral("-126.864493"), QStringLiteral("-37.557028"), QStringLiteral("0")}));
    // The page's own setLatLag placed the marker (start marker, then the two calls).
    const QVariantList markers = Evaluate(page, QStringLiteral("stubMarkers")).toList();
    ASSERT_EQ(markers.size(), 3);
    EXPECT_NEAR(markers[2].toList()[0].toDouble(), -37.557028, 1e-6);
    EXPECT_NEAR(markers[2].toList()[1].toDouble(), -126.864493, 1e-6);

    // Closing the window removes its page.
    QTimer::singleShot(0, window.get(), [&] { window->OnClose(); });
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_FALSE(QFile::exists(pagePath));
}

TEST_F(LoadedMapPanel, ARecordingThatOpensTakesAwayTheLastOnesMarkerAndSpeed)
{
    auto window = OpenMapPanel();
    QWebEnginePage* page = window->MapBrowser().View()->page();
    const QString idleSpeed = window->Label(IDC_SPEED_LABEL)->GetWindowText();
    // The last recording's readout: a speed and a marker.
    window->UpdateMapPosition(12651.8696, 3733.4217);
    window->Label(IDC_SPEED_LABEL)->SetWindowText(QStringLiteral("23 Km/h"));
    ASSERT_TRUE(Evaluate(page, QStringLiteral("marker !== null")).toBool());

    // The next one, without telemetry, shows neither, also when it opens while the list is
    // shown; a fix of its own would bring the marker back.
    QTemporaryDir folder;
    const QString recording = QDir(folder.path()).filePath(QStringLiteral("alwa_20250301_090000_F.avi"));
    ASSERT_TRUE(QFile(recording).open(QIODevice::WriteOnly));
    window->OnRecord();
    window->OpenRecording(recording, true);
    window->OnInformation();
    EXPECT_EQ(window->Label(IDC_SPEED_LABEL)->GetWindowText(), idleSpeed);
    EXPECT_TRUE(Evaluate(page, QStringLiteral("marker === null")).toBool());
    window->UpdateMapPosition(12651.8696, 3733.4217);
    EXPECT_TRUE(Evaluate(page, QStringLiteral("marker !== null")).toBool());
}

TEST_F(LoadedMapPanel, ThePageCannotReadLocalFiles)
{
    WriteFile(kIniFileName, "[TAVOX]\r\ngooglemapkey=ini-secret\r\n");
    QTemporaryDir other;
    QFile secret(other.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("file-secret");
    secret.close();
    auto window = OpenMapPanel();
    QWebEnginePage* page = window->MapBrowser().View()->page();
    EXPECT_EQ(page->url().scheme(), QStringLiteral("tavo-map"));

    // What a map service's script could try: XMLHttpRequest and fetch of local files.
    Evaluate(page, QStringLiteral(R"js(
var localReads = {};
function tryRead(name, url) {
  var request = new XMLHttpRequest();
  request.onload = function () { localReads[name + " xhr"] = request.responseText; };
  request.onerror = function () { localReads[name + " xhr"] = "refused"; };
  try { request.open("GET", url); request.send(); } catch (e) { localReads[name + " xhr"] = "refused"; }
  fetch(url).then(function (response) { return response.text(); })
            .then(function (text) { localReads[name + " fetch"] = text; },
                  function () { localReads[name + " fetch"] = "refused"; });
}
)js"));
    const QString targets[] = {secret.fileName(), FilePath(kIniFileName)};
    for (const QString& target : targets)
        Evaluate(page, QStringLiteral("tryRead(%1, %1);").arg(QLatin1Char('"') + QUrl::fromLocalFile(target).toString() + QLatin1Char('"')));
    ASSERT_TRUE(WaitForScript(page, QStringLiteral("Object.keys(localReads).length == 4")));
    const QVariantMap reads = Evaluate(page, QStringLiteral("localReads")).toMap();
    for (auto read = reads.begin(); read != reads.end(); ++read)
        EXPECT_EQ(read.value().toString(), QStringLiteral("refused")) << read.key().toStdString();
    // ... while the page itself, with its library, is there.
    EXPECT_EQ(Evaluate(page, QStringLiteral("stubMarkers.length")).toInt(), 1);
}

TEST_F(LoadedMapPanel, LinksGoToTheBrowserAndTheMapStays)
{
    auto window = OpenMapPanel();
    std::vector<QUrl> opened;
    window->MapBrowser().SetLinkOpener([&opened](const QUrl& url) { opened.push_back(url); });
    QWebEngineView* view = window->MapBrowser().View();
    QWebEnginePage* page = view->page();
    const QUrl pageUrl = page->url();

    struct Case {
        const char* href;
        const char* target;
        bool byScript; // the page's script goes to the link (into a new window for _blank), no click
        const char* opened; // empty: nothing
    };
    const Case cases[] = {
        {"https://leafletjs.com/", "", false, "https://leafletjs.com/"},
        {"https://www.openstreetmap.org/copyright", "_blank", false, "https://www.openstreetmap.org/copyright"},
        {"http://example.org/", "", false, "http://example.org/"},
        {"https://example.org/by-script", "", true, ""},
        {"https://example.org/by-script-window", "_blank", true, ""},
        {"https://example.org/in-place", "_self", false, ""},
        {"file:///etc/hostname", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        opened.clear();
        Evaluate(page, QStringLiteral(R"js(
var clicks = 0;
var link = document.getElementById("testLink") || document.body.appendChild(document.createElement("a"));
link.id = "testLink"; link.textContent = "Leaflet"; link.href = "%1";
if ("%2") link.target = "%2"; else link.removeAttribute("target");
link.style.cssText = "position: fixed; left: 0; top: 0; width: 120px; height: 60px; z-index: 10000; display: block";
link.onclick = function () { ++clicks; };
)js").arg(QLatin1String(c.href), QLatin1String(c.target)));
        if (c.byScript) {
            Evaluate(page, QStringLiteral("if (link.target) window.open(link.href); else window.location.href = link.href;"));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->focusProxy() != nullptr; }, 10000));
            QTest::mouseClick(view->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
            ASSERT_TRUE(WaitForScript(page, QStringLiteral("clicks == 1")));
        }
        if (*c.opened)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 10000));
        else
            QTest::qWait(500); // time for a navigation to begin, were it let
        EXPECT_EQ(opened, *c.opened ? std::vector<QUrl> {QUrl(QLatin1String(c.opened))} : std::vector<QUrl> {});
        EXPECT_EQ(page->url(), pageUrl);
        EXPECT_EQ(Evaluate(page, QStringLiteral("typeof setLatLag")).toString(), QStringLiteral("function"));
    }
}

TEST_F(MapPanelWindow, ThePositionPopupReportsItsClosingOnce)
{
    PositionClosingsCounter owner;
    auto* popup = new CPositionDlg(&owner);
    ASSERT_TRUE(popup->Create(3733, 4217, 12651, 8696, LanguageEnglish));
    EXPECT_NEAR(popup->CurrentLatitude(), 3733.4217, 1e-9);
    EXPECT_NEAR(popup->CurrentLongitude(), 12651.8696, 1e-9);
    EXPECT_TRUE(QFile::exists(popup->PagePath()));
    EXPECT_EQ(popup->GetDlgItem(CPositionDlg::IDC_POSITION_BROWSER)->geometry(), QRect(0, 0, 471, 681));
    // Before its page has loaded a position is kept but not called.
    popup->ShowPosition(-12700.5, 3500.25);
    EXPECT_EQ(popup->CurrentLongitude(), -12700.5);
    EXPECT_FALSE(popup->Browser().IsNavigated());

    QTest::keyClick(popup, Qt::Key_Escape);
    popup->close();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.closings, 1);
    EXPECT_TRUE(popup->isVisible()); // the owner destroys it
    EXPECT_FALSE(popup->Browser().CallScript(QStringLiteral("void 0;")));
    EXPECT_FALSE(popup->Navigate());
    delete popup;
}

TEST_F(LoadedMapPanel, EscapeInThePositionPopupsMapClosesIt)
{
    PositionClosingsCounter owner;
    auto popup = std::make_unique<CPositionDlg>(&owner);
    ASSERT_TRUE(popup->Create(3733, 4217, 12651, 8696, LanguageEnglish));
    ASSERT_TRUE(popup->Navigate());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->Browser().IsLoaded(); }, 60000));
    QWebEngineView* view = popup->Browser().View();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->focusProxy() != nullptr; }, 10000));
    // The user clicks into the map, then presses Escape.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->focusProxy()->hasFocus(); }, 5000));
    QTest::keyClick(view->focusProxy(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.closings == 1; }, 5000));
}
