// The media library's log kept out of the terminal: what passes into the program's log, a
// real player's first picture, and a real player on a machine without a sound device.

#include "MediaClips.h"

#include "playback/SoundDevice.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcLog.h"
#include "playback/VlcPlayer.h"
#include "tests/support/NoSoundDevice.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The messages the program's log receives while it lives.
class QtLogCapture {
public:
    QtLogCapture()
    {
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler(&QtLogCapture::Handler);
    }
    ~QtLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_messages = nullptr;
    }
    const QStringList& Messages() const { return m_messages; }

private:
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (s_messages)
            s_messages->append(QString::fromUtf8(context.category) + " | " + message);
    }
    static inline QStringList* s_messages = nullptr;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

bool Report(CVlcLog& log, int level, const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool passed = log.Report(level, module, format, args);
    va_end(args);
    return passed;
}

TEST(VlcLog, OnlyErrorsPassAndEachKindOnce)
{
    CVlcLog log;
    QtLogCapture capture;
    struct Row {
        const char* what;
        int level;
        const char* module;
        const char* format;
        int number;
        bool passes;
    };
    const Row rows[] = {
        {"debug", LIBVLC_DEBUG, "main", "looking for %d candidates", 5, false},
        {"notice", LIBVLC_NOTICE, "main", "using module %d", 1, false},
        {"warning", LIBVLC_WARNING, "mp4", "unknown box %d", 7, false},
        {"an error", LIBVLC_ERROR, "main", "Audio output failed after %d tries", 1, true},
        {"the same error again", LIBVLC_ERROR, "main", "Audio output failed after %d tries", 1, false},
        {"the same kind with other numbers", LIBVLC_ERROR, "main", "Audio output failed after %d tries", 250, false},
        {"the same format from another module", LIBVLC_ERROR, "alsa", "Audio output failed after %d tries", 3, true},
        {"another error of the module", LIBVLC_ERROR, "main", "decoder %d gave up", 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Report(log, row.level, row.module, row.format, row.number), row.passes);
    }
    EXPECT_EQ(capture.Messages(), (QStringList {"tavo.playback | main: Audio output failed after 1 tries",
                                                "tavo.playback | alsa: Audio output failed after 3 tries",
                                                "tavo.playback | main: decoder 2 gave up"}));
}

// The errors the library writes as a normal step of every open never pass; the same words from
// another module, another failure written with the same format, and the error that follows
// when the step really fails, do.
TEST(VlcLog, TheLibrarysRoutineErrorsDoNotPass)
{
    CVlcLog log;
    QtLogCapture capture;
    struct Row {
        const char* what;
        const char* module;
        const char* format;
        const char* argument;
        bool passes;
    };
    const Row rows[] = {
        {"the callbacks media's probe", "imem", "Invalid get/release function pointers", "", false},
        {"the converter chain's first try", "main", "Failed to create %s", "video converter", false},
        {"a step while paused", "prefetch", "reading while paused %s", "(buggy demux?)", false},
        {"the start of footage of one picture a second", "main", "buffer deadlock prevented", "", false},
        {"the same words from another module", "swscale", "Failed to create %s", "video converter", true},
        {"another thing not made", "main", "Failed to create %s", "video filter", true},
        {"a converter chain that cannot be built", "main", "Failed to adapt decoder format to display", "", true},
        {"the input's clock late after a hold", "main", "ES_OUT_SET_(GROUP_)PCR  is called too late (pts_delay increased to %s ms)", "1300", false},
        {"a picture decoded while the clock was held", "main", "Timestamp conversion failed for %s: no reference clock", "25800001", false},
        {"a time before the clock's start", "main", "Timestamp conversion failed for %s: no reference clock", "-40000", false},
        {"its conversion for the decoder", "main", "Could not convert timestamp %s for FFmpeg", "0", false},
        {"a format's probe of a media of too few bytes", "mjpeg", "cannot %s", "peek", false},
        {"another module that cannot look", "mp4", "cannot %s", "peek", true},
        {"FFmpeg's demuxer refusing a recording", "avformat", "Could not open %s", "imem://: Unknown error 1094995529", false},
        {"FFmpeg's demuxer failing to read", "avformat", "Could not open %s", "imem://: Input/output error", true},
        {"a time that is no number", "main", "Timestamp conversion failed for %s: no reference clock", "-", true},
        {"the routine words followed by more", "main", "Could not convert timestamp %s for FFmpeg", "0 twice", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Report(log, LIBVLC_ERROR, row.module, row.format, row.argument), row.passes);
    }
    EXPECT_EQ(capture.Messages(), (QStringList {"tavo.playback | swscale: Failed to create video converter",
                                                "tavo.playback | main: Failed to create video filter",
                                                "tavo.playback | main: Failed to adapt decoder format to display",
                                                "tavo.playback | mp4: cannot peek",
                                                "tavo.playback | avformat: Could not open imem://: Input/output error",
                                                "tavo.playback | main: Timestamp conversion failed for -: no reference clock",
                                                "tavo.playback | main: Could not convert timestamp 0 twice for FFmpeg"}));
}

// A read or an open the program halted itself (a recording let go) fails the library's call,
// and the error the library writes for it on that thread is no error of the recording's; the
// same error of a read that failed, of a halt on another thread, or another error after a halt,
// passes.
TEST(VlcLog, ErrorsOfAReadingTheProgramHaltedDoNotPass)
{
    enum class Halt { None, ThisThread, OtherThread };
    struct Row {
        const char* what;
        Halt halt;
        const char* module;
        const char* message;
        bool passes;
    };
    const Row rows[] = {
        {"a read the program halted", Halt::ThisThread, "imem_access", "read error", false},
        {"an open the program halted", Halt::ThisThread, "imem_access", "open error", false},
        {"a read that failed", Halt::None, "imem_access", "read error", true},
        {"an open that failed", Halt::None, "imem_access", "open error", true},
        {"the input of an open the program halted", Halt::ThisThread, "main", "Your input can't be opened", false},
        {"the input of an open that failed", Halt::None, "main", "Your input can't be opened", true},
        {"the media of an open the program halted", Halt::ThisThread, "main",
         "VLC is unable to open the MRL 'imem://'. Check the log for details.", false},
        {"a read halted on another thread", Halt::OtherThread, "imem_access", "read error", true},
        {"another error after a halted read", Halt::ThisThread, "main", "decoder failed", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CVlcLog log;
        QtLogCapture capture;
        std::thread([&] { CVlcLog::CallbackFailedForHalt(row.halt == Halt::OtherThread); }).join();
        CVlcLog::CallbackFailedForHalt(row.halt == Halt::ThisThread);
        EXPECT_EQ(Report(log, LIBVLC_ERROR, row.module, "%s", row.message), row.passes);
        EXPECT_EQ(capture.Messages().size(), row.passes ? 1 : 0) << capture.Messages().join('\n').toStdString();
    }
    CVlcLog::CallbackFailedForHalt(false);
}

// The routine errors are kept for the debug log: off in ordinary use, so nothing reaches the
// terminal, and there as debug lines when it is asked for.
TEST(VlcLog, RoutineErrorsGoToTheDebugLogOnly)
{
    const struct Case {
        const char* what;
        const char* rules; // QT_LOGGING_RULES as the user sets them; none: ordinary use
        QStringList logged;
    } cases[] = {
        {"ordinary use", nullptr, {}},
        {"the debug log asked for", "tavo.playback.debug=true",
         {"tavo.playback | prefetch: reading while paused (buggy demux?)", "tavo.playback | imem: Invalid get/release function pointers",
          "tavo.playback | main: Timestamp conversion failed for 25800001: no reference clock",
          "tavo.playback | imem_access: read error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLoggingCategory::setFilterRules(c.rules ? QString::fromLatin1(c.rules) : QString());
        CVlcLog log;
        QtLogCapture capture;
        EXPECT_FALSE(Report(log, LIBVLC_ERROR, "prefetch", "reading while paused (buggy demux?)"));
        EXPECT_FALSE(Report(log, LIBVLC_ERROR, "imem", "Invalid get/release function pointers"));
        EXPECT_FALSE(Report(log, LIBVLC_ERROR, "main", "Timestamp conversion failed for %d: no reference clock", 25800001));
        CVlcLog::CallbackFailedForHalt(true);
        EXPECT_FALSE(Report(log, LIBVLC_ERROR, "imem_access", "read error"));
        CVlcLog::CallbackFailedForHalt(false);
        EXPECT_EQ(capture.Messages(), c.logged);
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(VlcLog, MessageWithoutModuleOrFormat)
{
    CVlcLog log;
    QtLogCapture capture;
    EXPECT_TRUE(Report(log, LIBVLC_ERROR, nullptr, "no module %s", "here"));
    EXPECT_FALSE(Report(log, LIBVLC_ERROR, "main", nullptr));
    EXPECT_EQ(capture.Messages(), QStringList {"tavo.playback | libvlc: no module here"});
}

// A message longer than the log's line is cut, never written past its end.
TEST(VlcLog, LongMessageIsCut)
{
    CVlcLog log;
    QtLogCapture capture;
    const std::string longText(5000, 'x');
    EXPECT_TRUE(Report(log, LIBVLC_ERROR, "main", "%s", longText.c_str()));
    ASSERT_EQ(capture.Messages().size(), 1);
    EXPECT_LT(capture.Messages().front().size(), 1100);
    EXPECT_TRUE(capture.Messages().front().startsWith("tavo.playback | main: xxxx"));
}

TEST(SoundDevice, SoundServerAnswersOnlyWhenItTakesConnections)
{
    enum class Server { None, LeftBehind, Listening };
    struct Row {
        const char* what;
        Server server;
        bool answers;
    };
    const Row rows[] = {
        {"no server", Server::None, false},
        {"the socket of a server that is gone", Server::LeftBehind, false},
        {"a server that listens", Server::Listening, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir runtime;
        ASSERT_TRUE(QDir(runtime.path()).mkdir("pulse"));
        const QString socketPath = runtime.filePath("pulse/native");
        ScopedVariable noNamedServer("PULSE_SERVER", nullptr);
        ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", qPrintable(runtime.path()));
        int server = -1;
        if (row.server != Server::None) {
            server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", qPrintable(socketPath));
            ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            if (row.server == Server::Listening) {
                ASSERT_EQ(::listen(server, 1), 0);
            } else {
                ::close(server); // the socket file stays, nobody listens
                server = -1;
            }
            ASSERT_TRUE(QFile::exists(socketPath));
        }
        EXPECT_EQ(CSoundDevice::SoundServerAnswers(), row.answers);
        if (server >= 0)
            ::close(server);
    }
}

// A machine without a sound device, as the library sees it: ALSA has an empty configuration
// (so it knows no device) and no sound server answers. The player chooses its sound output
// itself, as the program's do.
TEST(VlcPlayerWithoutSoundDevice, PlaysSilentlyAndWritesAlmostNothing)
{
    NoSoundDevice noSoundDevice;
    const QString recording = clips::LongMp4WithAudio();
    ASSERT_FALSE(recording.isEmpty());
    CVlcEngine::SetExtraOptions({});

    StderrCapture capture;
    std::uint64_t pictures = 0;
    std::int64_t time = -1;
    libvlc_state_t state = libvlc_NothingSpecial;
    {
        CVideoPanel panel;
        panel.resize(326, 246);
        panel.show();
        CVlcPlayer player;
        player.SetHwnd(&panel);
        if (player.OpenFile(recording, true) == 0 && player.Play() == 0) {
            // Long enough for a sound output that is retried to write thousands of lines.
            clips::WaitUntil([] { return false; }, 4000);
            pictures = panel.FrameSink()->Stats().presented;
            time = player.GetTime();
            state = player.GetState();
        }
    }
    const QByteArray written = capture.Finish();
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});

    EXPECT_EQ(state, libvlc_Playing);
    EXPECT_GT(pictures, 30u); // the pictures keep coming, at 30 a second
    EXPECT_GT(time, 1500);    // and the time runs without a sound device's clock
    EXPECT_LT(written.size(), 400) << written.left(3000).constData();
}

// A recording whose height is no whole number of macroblocks (360 rows), opened and shown as
// the program does: what the library tried and gave up on the way to the first picture stays
// out of the program's log. (Each kind of error passes once per process: this holds as the
// test runs on its own.)
TEST(VlcPlayerLog, TheFirstPictureLeavesNoConverterTriedOnTheWayInTheLog)
{
    const QString recording = clips::SoundlessMp4();
    ASSERT_FALSE(recording.isEmpty());
    QtLogCapture capture;
    {
        CVideoPanel panel;
        panel.resize(326, 246);
        panel.show();
        CVlcPlayer player;
        player.SetHwnd(&panel);
        ASSERT_EQ(player.OpenFile(recording, true), 0);
        ASSERT_EQ(player.Play(), 0);
        ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }, 30000));
    }
    for (const QString& message : capture.Messages())
        EXPECT_FALSE(message.contains("video converter")) << message.toStdString();
}

} // namespace
