// Started as root the program turns the web engine's sandbox off for itself, unless the user
// chose a sandbox setting; as anyone else it leaves everything as it is.

#include "app/WebEngineSandbox.h"
#include "tests/support/ScopedVariable.h"

#include <QByteArray>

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
