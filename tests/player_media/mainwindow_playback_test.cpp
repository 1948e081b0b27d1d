// The main road in the real window with the real players, on a sample card of each family:
// Open lists the card, a double-click plays the first pair in both views, the readout, the
// graph and the map marker follow, PageDown opens the next pair, the end of a recording opens
// the next one and the end of the last one stops there; keys drive the window and still reach
// a modal dialog opened over it. A recording that cannot be played says so; a front one that
// cannot be played lets its rear partner play in its place; a front one cut short lets its
// whole rear partner play on to its end; a damaged rear one beside a good front one says so.
// Full screen on and off gives the large view back the whole picture it showed.

#include "../player/MapPageStub.h"
#include "../player/MainWindowFixture.h"
#include "../player/SampleCardFixture.h"


#include "app/SkinLabel.h"
#include "app/XTrackBarCtrl.h"
#include "playback/VlcEngine.h"
#include "player/GSensorGraph.h"
#include "player/RecordingList.h"
#include "player/VideoViewBase.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

constexpr int kLongWait = 30000; // a busy two-core machine decodes slowly

std::uint64_t Presented(const CVideoViewBase* view)
{
    return view->FrameSink()->Stats().presented;
}

class MainWindowPlayback : public SampleCardTest {
protected:
    static void SetUpTestSuite()
    {
        SampleCardTest::SetUpTestSuite();
        CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    }
    void SetUp() override
    {
        SampleCardTest::SetUp();
        if (!CardReady())
            return;
        ASSERT_TRUE(m_stub.isValid());
        ASSERT_TRUE(WriteLeafletStub(QDir(m_stub.path())));

        MainDlgOptions options;
        options.mapPage = [this] { return MapPageOptions {QString(), m_stub.path()}; };
        m_window = MakeTestMainWindow(GetParam().model, options);
        ASSERT_TRUE(m_window);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        TempConfigHome::TearDown();
    }

    // Clicks Open and picks the card's DCIM folder in the folder dialog.
    void OpenCardFolder()
    {
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                dialog->setDirectory(CardFolder(QStringLiteral("DCIM")));
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        poll.start();
        QTest::mouseClick(m_window->GetDlgItem(IDC_OPEN), Qt::LeftButton);
    }

    void DoubleClickRow(int row)
    {
        CRecordingList* list = m_window->RecordingList();
        const QPoint point = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    }

    // Both views receive new pictures.
    void ExpectMovingPictures()
    {
        const std::uint64_t front = Presented(m_window->FrontView());
        const std::uint64_t rear = Presented(m_window->RearView());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Presented(m_window->FrontView()) >= front + 5; }, kLongWait));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Presented(m_window->RearView()) >= rear + 5; }, kLongWait));
        EXPECT_TRUE(m_window->FrontView()->HasPicture());
        EXPECT_TRUE(m_window->RearView()->HasPicture());
    }

    QString LabelText(int id) const { return m_window->Label(id)->GetWindowText(); }

    QTemporaryDir m_stub;
    std::unique_ptr<CMainDlgBase> m_window;
};

} // namespace

TEST_P(MainWindowPlayback, PlaysTheCardFromTheFirstPairToTheEndOfTheList)
{
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6); // three front and three rear recordings of this family
    EXPECT_TRUE(list->RowIsFront(0));

    // The map panel with its readout; the recorded marker calls show it following.
    m_window->OnInformation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->MapBrowser().IsLoaded(); }, 60000));
    QWebEnginePage* page = m_window->MapBrowser().View()->page();
    Evaluate(page, QString::fromLatin1(kRecordCalls));
    m_window->OnRecord();

    // The first pair is short: whatever is checked while it plays may already see the next
    // pair on a slow machine, so the steps that count rows start it again first.
    DoubleClickRow(0);
    EXPECT_EQ(m_window->GetPairState(), PAIR_BOTH);
    EXPECT_EQ(list->CurrentRow(), 1);
    EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
    EXPECT_FALSE(m_window->GetDlgItem(IDC_PLAY)->isVisible());

    // Keys in the main window: Space pauses and plays again.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->FrontPlayer()->State() == MediaState::Paused; }, kLongWait));
    EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->FrontPlayer()->State() == MediaState::Playing; }, kLongWait));
    ExpectMovingPictures();

    // Readout, graph cursor and marker follow the front recording.
    m_window->OnInformation();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->GSensorGraph()->CurrentSample() > 0; }, kLongWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return LabelText(IDC_SATELLITE_LABEL) != QLatin1String("0"); }, kLongWait));
    EXPECT_TRUE(LabelText(IDC_SPEED_LABEL).endsWith(QLatin1String(" Km/h"))) << LabelText(IDC_SPEED_LABEL).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Evaluate(page, QStringLiteral("recordedCalls.length")).toInt() >= 2; }, kLongWait));
    m_window->OnRecord();

    // A modal dialog over the paused window gets its keys; the window does nothing with them.
    DoubleClickRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->FrontPlayer()->State() == MediaState::Paused; }, kLongWait));
    {
        QDialog dialog(m_window.get());
        auto* edit = new QLineEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(edit);
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("a b"));
        QTest::keyClick(edit, Qt::Key_PageDown);
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("ab"));
        QTest::qWait(500);
        EXPECT_EQ(list->CurrentRow(), 1);
        EXPECT_EQ(m_window->FrontPlayer()->State(), MediaState::Paused);
    }

    // PageDown: the next pair plays.
    DoubleClickRow(0);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(list->CurrentRow(), 3);
    EXPECT_EQ(m_window->GetPairState(), PAIR_BOTH);
    ExpectMovingPictures();

    // Its end opens the last pair; the end of that one stops at the end of the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->CurrentRow() == 5; }, kLongWait));
    ExpectMovingPictures();
    // The older engine stays running at its end, the newer one pauses there.
    const auto atEnd = [&] {
        CMediaPlayer* front = m_window->FrontPlayer();
        return front->State() != MediaState::Playing || front->Position() >= front->Duration() - 500;
    };
    EXPECT_TRUE(QTest::qWaitFor(atEnd, kLongWait));
    QTest::qWait(1500);
    EXPECT_EQ(list->CurrentRow(), 5);
    EXPECT_TRUE(atEnd());
}

TEST_P(MainWindowPlayback, ARecordingThatCannotBePlayedLeavesNoPictureOfTheLastPairAndSaysSo)
{
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6);
    DoubleClickRow(0);
    ExpectMovingPictures();

    // The first 3000 bytes of the front recording just played, under a recorder's name.
    QTemporaryDir broken;
    const QString extension = QFileInfo(list->RowPath(0)).suffix();
    const QString path = broken.filePath(QStringLiteral("alwa_20250301_090000_F.") + extension);
    {
        QFile source(list->RowPath(0));
        QFile truncated(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && truncated.open(QIODevice::WriteOnly));
        ASSERT_EQ(truncated.write(source.read(3000)), 3000);
    }
    m_window->OpenRecording(path, true);
    const auto nothingLeft = [&] {
        return m_window->FrontView()->ShowsIdlePicture() && m_window->RearView()->ShowsIdlePicture()
            && m_window->CannotPlayNotice().IsShown();
    };
    EXPECT_TRUE(QTest::qWaitFor(nothingLeft, kLongWait));
    EXPECT_EQ(m_window->CannotPlayNotice().Text(), QStringLiteral("This recording cannot be played."));
    EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
    EXPECT_FALSE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
    EXPECT_FALSE(m_window->SeekBar()->isEnabled());
    QTest::qWait(1000);
    EXPECT_TRUE(nothingLeft()); // and nothing moves on to the next recording
    EXPECT_EQ(list->CurrentRow(), 1);

    // The next pair plays again, without the notice.
    DoubleClickRow(2);
    ExpectMovingPictures();
    EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
}

namespace {
// A recording's first bytes up to where its pictures begin (the AVI's 'movi' list, the MP4's
// 'mdat' box): every header, no picture.
QByteArray HeadersOnly(const QByteArray& recording)
{
    const QByteArray media = recording.startsWith("RIFF") ? QByteArrayLiteral("movi") : QByteArrayLiteral("mdat");
    const qsizetype at = recording.indexOf(media);
    return at < 0 ? QByteArray() : recording.left(at + media.size());
}
} // namespace

TEST_P(MainWindowPlayback, AFrontThatCannotBePlayedLetsItsRearPlayInItsPlaceWithTheRearsTelemetry)
{
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6);

    // The card's three pairs again, each front file broken its own way, each rear file whole.
    struct Damage {
        const char* name;
        std::function<QByteArray(const QByteArray& front)> cut;
    };
    const Damage damages[] = {
        {"front empty", [](const QByteArray&) { return QByteArray(); }},
        {"front not media", [](const QByteArray&) {
             QByteArray noise(64 * 1024, Qt::Uninitialized);
             QRandomGenerator(27).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
             return noise;
         }},
        {"front cut before its first picture", &HeadersOnly},
    };
    QTemporaryDir damaged;
    QStringList frontNames;
    for (int pair = 0; pair < 3; ++pair) {
        ASSERT_TRUE(list->RowIsFront(2 * pair));
        QFile front(list->RowPath(2 * pair));
        const QString rear = list->RowPath(2 * pair + 1);
        frontNames << QFileInfo(front).fileName();
        QFile broken(damaged.filePath(frontNames.last()));
        ASSERT_TRUE(front.open(QIODevice::ReadOnly) && broken.open(QIODevice::WriteOnly));
        const QByteArray bytes = damages[pair].cut(front.readAll());
        ASSERT_EQ(broken.write(bytes), bytes.size());
        ASSERT_TRUE(QFile::copy(rear, damaged.filePath(QFileInfo(rear).fileName())));
    }
    ASSERT_TRUE(m_window->LoadRecordingFolder(damaged.path()));

    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(std::string(damages[row / 2].name) + (row % 2 == 0 ? ", front row" : ", rear row"));
        // Nothing moves in the front view before the row is opened.
        m_window->OpenRecording(QString(), true);
        QTest::qWait(300);
        const std::uint64_t shown = Presented(m_window->FrontView());
        DoubleClickRow(row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Presented(m_window->FrontView()) >= shown + 5; }, kLongWait));
        // The rear recording is short: what it shows is checked before it ends.
        EXPECT_EQ(list->CurrentRow(), row | 1);
        EXPECT_EQ(m_window->GetPairState(), PAIR_REAR_ONLY);
        EXPECT_EQ(m_window->Swapped(), 1);
        EXPECT_TRUE(m_window->RearViewNotice().IsShown());
        EXPECT_TRUE(m_window->RearViewNotice().Text().endsWith(frontNames[row / 2]))
            << m_window->RearViewNotice().Text().toStdString();
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        // The graph and the readout follow the rear recording (the broken front has nothing).
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->GSensorGraph()->CurrentSample() > 0; }, kLongWait));
        EXPECT_FALSE(m_window->Reader().m_gsensorSamples.empty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return LabelText(IDC_SATELLITE_LABEL) != QLatin1String("0"); }, kLongWait));
    }

    // The end of a rear recording playing in its front's place opens the next pair.
    DoubleClickRow(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->CurrentRow() == 5; }, kLongWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->RearViewNotice().Text().endsWith(frontNames[2]); }, kLongWait));
    EXPECT_EQ(m_window->GetPairState(), PAIR_REAR_ONLY);
}

TEST_P(MainWindowPlayback, AFrontCutShortLetsItsWholeRearPlayOnToItsEndAndTheFrontViewSaysSo)
{
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6);

    // The card's pairs again, the first front file cut by a power loss after a quarter of its
    // bytes (its last second of the card's four), its rear file whole.
    QTemporaryDir copy;
    QString frontName;
    for (int row = 0; row < 6; ++row) {
        const QString path = list->RowPath(row);
        const QString target = copy.filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(QFile::copy(path, target));
        if (row == 0) {
            frontName = QFileInfo(path).fileName();
            ASSERT_TRUE(QFile::resize(target, QFileInfo(path).size() / 4));
        }
    }
    ASSERT_TRUE(m_window->LoadRecordingFolder(copy.path()));
    ASSERT_TRUE(list->RowIsFront(0));

    DoubleClickRow(0);
    EXPECT_EQ(m_window->GetPairState(), PAIR_BOTH);
    const ViewNotice& notice = m_window->CannotPlayNotice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice.IsShown(); }, kLongWait));
    // The rear recording plays on: the front view idles and names the front file.
    EXPECT_EQ(notice.Text(), QStringLiteral("The front recording ended early:\n") + frontName);
    EXPECT_EQ(list->CurrentRow(), 1);
    EXPECT_TRUE(m_window->FrontView()->ShowsIdlePicture());
    const std::uint64_t rear = Presented(m_window->RearView());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Presented(m_window->RearView()) >= rear + 5; }, kLongWait));
    EXPECT_FALSE(m_window->RearViewNotice().IsShown());
    // The graph shows telemetry, the rear's where the cut front has none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_window->Reader().m_gsensorSamples.empty(); }, kLongWait));

    // At the rear recording's end the next pair plays whole.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->CurrentRow() == 3; }, kLongWait));
    ExpectMovingPictures();
    EXPECT_FALSE(notice.IsShown());
}

TEST_P(MainWindowPlayback, AnIntactPairWhoseRearRunsBehindItsFrontEndsWithItsFront)
{
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6);
    ASSERT_TRUE(list->RowIsFront(0));

    // Whatever the window says while the pair plays and ends.
    bool saidEndedEarly = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        saidEndedEarly = saidEndedEarly || m_window->CannotPlayNotice().IsShown();
    });
    watch.start(10);

    // The rear camera 2.6 s behind its front one, as when its opening or a read held it back:
    // the two recordings are whole and as long as each other.
    DoubleClickRow(0);
    ASSERT_EQ(m_window->GetPairState(), PAIR_BOTH);
    CMediaPlayer* front = m_window->FrontPlayer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return front->Position() >= 2700; }, kLongWait));
    m_window->RearPlayer()->Seek(std::max<std::int64_t>(0, front->Position() - 2600));

    // The pair ends with its front recording: the next pair opens and nothing ended early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->CurrentRow() >= 2; }, kLongWait));
    EXPECT_FALSE(saidEndedEarly);
}

TEST_P(MainWindowPlayback, ADamagedRearBesideAGoodFrontSaysSoOverTheRearView)
{
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6);
    ASSERT_TRUE(list->RowIsFront(0));

    // The first pair again, its rear file damaged: empty, or bytes of no recording.
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator(31).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const Damage damages[] = {{"empty", QByteArray()}, {"not media", noise}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir copy;
        const QString front = list->RowPath(0);
        const QString rearName = QFileInfo(list->RowPath(1)).fileName();
        ASSERT_TRUE(QFile::copy(front, copy.filePath(QFileInfo(front).fileName())));
        QFile rear(copy.filePath(rearName));
        ASSERT_TRUE(rear.open(QIODevice::WriteOnly));
        ASSERT_EQ(rear.write(damage.bytes), damage.bytes.size());
        rear.close();
        ASSERT_TRUE(m_window->LoadRecordingFolder(copy.path()));

        const std::uint64_t shown = Presented(m_window->FrontView());
        DoubleClickRow(0);
        const ViewNotice& notice = m_window->RearViewNotice();
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice.IsShown(); }, kLongWait));
        EXPECT_EQ(notice.Text(), QStringLiteral("The rear recording cannot be played:\n") + rearName);
        EXPECT_TRUE(m_window->RearView()->ShowsIdlePicture());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Presented(m_window->FrontView()) >= shown + 5; }, kLongWait));
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        EXPECT_EQ(list->CurrentRow(), 1);
        ASSERT_TRUE(m_window->LoadRecordingFolder(CardFolder(QStringLiteral("DCIM"))));
    }
}

namespace {
// How far apart two pictures of one size look: the largest difference of a channel's mean
// (0 to 255) over the cells of a grid laid on both. Scaling and rounding move a mean by a few
// steps; a picture cut, shifted or enlarged moves whole cells.
int GridDifference(const QImage& one, const QImage& other)
{
    constexpr int kColumns = 8, kRows = 6;
    if (one.size() != other.size() || one.isNull())
        return 255;
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell(QPoint(column * a.width() / kColumns, row * a.height() / kRows),
                             QPoint((column + 1) * a.width() / kColumns - 1, (row + 1) * a.height() / kRows - 1));
            qint64 sums[3] = {};
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    sums[0] += qRed(p) - qRed(q);
                    sums[1] += qGreen(p) - qGreen(q);
                    sums[2] += qBlue(p) - qBlue(q);
                }
            const qint64 pixels = qint64(cell.width()) * cell.height();
            for (qint64 sum : sums)
                worst = std::max(worst, int(std::abs(sum) / pixels));
        }
    return worst;
}
} // namespace

TEST_P(MainWindowPlayback, FullScreenOnAndOffGivesTheLargeViewBackTheWholePicture)
{
    constexpr int kSamePicture = 8; // largest cell difference of one picture painted twice
    CRecordingList* list = m_window->RecordingList();
    OpenCardFolder();
    ASSERT_EQ(list->RowCount(), 6);
    DoubleClickRow(0);
    ASSERT_EQ(m_window->GetPairState(), PAIR_BOTH);
    CVideoViewBase* large = m_window->FrontView();
    // New pictures, placed for good: once the window knows the picture's size.
    const auto newPictures = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->FrontZoom().VideoSize().isEmpty(); }, kLongWait));
        const std::uint64_t presented = Presented(large);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Presented(large) >= presented + 5; }, kLongWait));
    };
    ASSERT_NO_FATAL_FAILURE(newPictures());

    const auto click = [&](int id) { QTest::mouseClick(m_window->GetDlgItem(id), Qt::LeftButton); };
    const auto shown = [&] { return large->grab().toImage(); };
    // Paused, and the picture settled: the newer engine keeps showing its paused picture
    // again, converted anew each time, so it is the picture that must stand still.
    const auto pause = [&] {
        click(IDC_PAUSE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->FrontPlayer()->State() == MediaState::Paused; }, kLongWait));
        QImage last = shown();
        const auto settled = [&] {
            QTest::qWait(500);
            const QImage now = shown();
            return GridDifference(std::exchange(last, now), now) == 0;
        };
        ASSERT_TRUE(QTest::qWaitFor(settled, kLongWait));
    };
    // The view shows all of the picture it holds, letterboxed into the whole view; the picture
    // is the part of the video the large view showed before full screen (the whole video,
    // or the older family's zoom window at its fit).
    QRect shownPart;
    const auto expectWholePicture = [&](const char* when) {
        SCOPED_TRACE(when);
        const QImage painted = shown();
        const CVideoFrameSink::Frame frame = large->FrameSink()->CurrentFrame();
        ASSERT_FALSE(frame.isNull());
        if (shownPart.isNull())
            shownPart = frame.covers;
        EXPECT_EQ(frame.covers, shownPart);
        QImage expected(large->size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(CVideoFrameSink::Letterbox(frame.covers.size(), large->rect()), frame.image);
        painter.end();
        EXPECT_LE(GridDifference(painted, expected), kSamePicture);
    };
    const auto toggle = [&](const char* how) {
        if (std::string(how) == "button")
            click(IDC_FULLSCREEN);
        else
            QTest::mouseDClick(large, Qt::LeftButton, {}, large->rect().center());
        QCoreApplication::processEvents();
    };

    ASSERT_NO_FATAL_FAILURE(pause());
    ASSERT_EQ(large->geometry(), CMainDlgBase::LargeViewRect());
    const QImage before = shown();
    expectWholePicture("before full screen");

    // Paused, through full screen and back by the button and by double-clicks on the view:
    // the very same picture.
    for (const char* how : {"button", "double-click"}) {
        SCOPED_TRACE(how);
        toggle(how);
        ASSERT_TRUE(m_window->IsFullScreen());
        EXPECT_EQ(large->geometry(), m_window->SingleViewRect());
        toggle(how);
        ASSERT_FALSE(m_window->IsFullScreen());
        ASSERT_EQ(large->geometry(), CMainDlgBase::LargeViewRect());
        EXPECT_LE(GridDifference(shown(), before), kSamePicture);
    }

    // Playing in full screen, the engine makes its pictures for the enlarged view; back in the
    // normal layout, for the large view again.
    toggle("button");
    ASSERT_TRUE(m_window->IsFullScreen());
    click(IDC_PLAY);
    ASSERT_NO_FATAL_FAILURE(newPictures());
    toggle("button");
    ASSERT_FALSE(m_window->IsFullScreen());
    ASSERT_NO_FATAL_FAILURE(newPictures());
    ASSERT_NO_FATAL_FAILURE(pause());
    expectWholePicture("back from full screen");

    // And so for the next pair.
    QTest::keyClick(list, Qt::Key_PageDown);
    ASSERT_NO_FATAL_FAILURE(newPictures());
    ASSERT_NO_FATAL_FAILURE(pause());
    expectWholePicture("the next pair");
}

INSTANTIATE_TEST_SUITE_P(Families, MainWindowPlayback, kBothFamilies, FamilyName);
