// The map page and its bridge: the page written per language into the private folder, the
// setLatLag calls a loaded page receives (with a stub in place of the map library, so no
// network is needed), the Position popup's closing, and no service key in the sources.

#include "FakeMediaPlayer.h"
#include "MapPageStub.h"

#include "../app/settings_fixture.h"

#include "platform/WindowMessages.h"
#include "player/AviMainDlg.h"
#include "player/MapPage.h"
#include "player/MapPageFolder.h"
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

    QTemporaryDir m_stub;
};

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

TEST(MapPage, EachLanguageGetsItsPageAndAKeyOnlyFromTheUser)
{
    const MapPageOptions noKey {QString(), QStringLiteral("/usr/share/javascript/leaflet")};
    const QByteArray korean = CMapPage::PageText(0, noKey);
    EXPECT_TRUE(korean.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(korean.contains("file:///usr/share/javascript/leaflet/leaflet.js"));
    EXPECT_FALSE(CMapPage::PageText(1, noKey).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(CMapPage::PageText(7, noKey), korean); // any other language: the Korean page
    const QByteArray chinese = CMapPage::PageText(2, noKey);
    EXPECT_TRUE(chinese.contains("https://api.map.baidu.com/api?v=1.2"));
    EXPECT_FALSE(chinese.contains("http://"));
    for (const QByteArray& page : {korean, chinese})
        for (const char* part : {"id=\"map_canvas\"", "function setLatLag(Longitude, Latitude, bFirst)", "window.onerror"})
            EXPECT_TRUE(page.contains(part)) << part;

    const QString key = QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123456789-_x");
    ASSERT_EQ(key.size(), 39);
    const QByteArray google = CMapPage::PageText(1, {key, noKey.leafletFolder});
    EXPECT_TRUE(google.contains("https://maps.googleapis.com/maps/api/js?key=" + key.toLatin1()));
    EXPECT_FALSE(google.contains("leaflet.js"));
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
    FakeMediaPlayer* unused = nullptr;
    MainDlgOptions options;
    options.createPlayer = [&unused](CVideoPanel*, bool) {
        auto player = std::make_unique<FakeMediaPlayer>();
        unused = player.get();
        return player;
    };
    options.lookUpCardSpeedUnit = [](const MainWindowStart&) { return -1; };
    options.skinLoad.pauseAfterText = [] {};
    options.mapPage = [this] { return StubOptions(); };
    MainWindowStart start;
    start.model = ModelK240;
    start.language = LanguageKorean;
    auto window = std::make_unique<CAviMainDlg>(start, options);
    ASSERT_TRUE(window->Create());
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

TEST_F(MapPanelWindow, ThePositionPopupReportsItsClosingOnce)
{
    class Owner : public QWidget {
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
    } owner;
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
