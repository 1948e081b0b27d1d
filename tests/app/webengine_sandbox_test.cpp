// Started as root the program turns the web engine's sandbox off for itself, unless the user
// chose a sandbox setting; as anyone else it leaves everything as it is.

#include "app/WebEngineLog.h"
#include "app/WebEngineSandbox.h"
#include "tests/support/ScopedVariable.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <algorithm>


TEST(WebEngineSandbox, OnlyRootWithoutAChoiceOfItsOwnLosesTheSandbox)
{
    struct Case {
        unsigned effectiveUserId;
        const char* disableSandbox; // null: not set
        const char* chromiumFlags;  // null: not set
        bool switched;
        const char* disableSandboxAfter; // null: not set
    };
    const Case cases[] = {
        {0, nullptr, nullptr, true, "1"},
        {0, nullptr, "--disable-gpu", true, "1"},
        {0, "0", nullptr, false, "0"},             // the user's choice stands
        {0, "", nullptr, false, ""},
        {0, nullptr, "--disable-gpu --no-sandbox", false, nullptr},
        {1000, nullptr, nullptr, false, nullptr},
        {1000, "1", nullptr, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effectiveUserId << " " << (c.disableSandbox ? c.disableSandbox : "(unset)")
                                        << " " << (c.chromiumFlags ? c.chromiumFlags : "(unset)"));
        ScopedVariable disable("QTWEBENGINE_DISABLE_SANDBOX", c.disableSandbox);
        ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", c.chromiumFlags);
        testing::internal::CaptureStderr();
        EXPECT_EQ(AllowWebEngineAsRoot(c.effectiveUserId), c.switched);
        const std::string note = testing::internal::GetCapturedStderr();
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), c.disableSandboxAfter != nullptr);
        if (c.disableSandboxAfter) {
            EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray(c.disableSandboxAfter));
        }
        // One line on stderr when it switched, nothing otherwise.
        EXPECT_EQ(note.empty(), !c.switched) << note;
        EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), c.switched ? 1 : 0) << note;
    }
}

// The map's web engine logs nothing to the terminal in ordinary use: its processes are kept to
// fatal errors, whatever flags the user gave it, and Qt's description of its graphics context
// is off; a log level of the user's own, or the map's debug log asked for, leaves it all as it is.
TEST(WebEngineLog, QuietUnlessTheUserAskedForItsLog)
{
    const struct Case {
        const char* what;
        const char* chromiumFlags; // null: not set
        const char* rules;         // the user's QT_LOGGING_RULES; null: none
        bool quieted;
        const char* flagsAfter;    // null: not set
    } cases[] = {
        {"ordinary use", nullptr, nullptr, true, "--log-level=3"},
        {"flags of the user's own", "--disable-gpu", nullptr, true, "--disable-gpu --log-level=3"},
        {"a log level of the user's own", "--log-level=0", nullptr, false, "--log-level=0"},
        {"the engine's logging asked for", "--enable-logging", nullptr, false, "--enable-logging"},
        {"the map's debug log asked for", nullptr, "tavo.map.debug=true", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", c.chromiumFlags);
        QLoggingCategory::setFilterRules(c.rules ? QString::fromLatin1(c.rules) : QString());
        EXPECT_EQ(QuietWebEngineLog(), c.quieted);
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"), c.flagsAfter != nullptr);
        if (c.flagsAfter)
            EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString(), c.flagsAfter);
        EXPECT_EQ(QLoggingCategory("qt.webenginecontext").isInfoEnabled(), !c.quieted);
    }
    QLoggingCategory::setFilterRules(QString());
}
