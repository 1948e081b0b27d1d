// The map panel with its page loaded in the web engine (kept apart from the sanitizer runs,
// where the engine's own code trips them): the setLatLag calls the page receives, a recording
// without telemetry taking the last one's marker away, what the page may load (nothing local),
// where its links go (never in place of the map), and Escape in the Position popup's map.

#include "../player/MapPanelFixture.h"

#include "app/Settings.h"
#include "app/SkinLabel.h"
#include "player/MapPageFolder.h"
#include "player/PositionDlg.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// The tests whose map page loads in the web engine.
class LoadedMapPanel : public MapPanelWindow {};

// Waits until the page's script expression is true.
bool WaitForScript(QWebEnginePage* page, const QString& condition, int milliseconds = 20000)
{
    return QTest::qWaitFor([&] { return Evaluate(page, condition).toBool(); }, milliseconds);
}

} // namespace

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
