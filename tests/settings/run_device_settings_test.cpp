// The Configuration command's runner: the dialog class of the model's template, run modally,
// and what it reports back.

#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"
#include "settings/dialog/RunDeviceSettingsDialog.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

TEST(RunDeviceSettingsDialog, PicksTheTemplateAndReportsACancel)
{
    QStandardPaths::setTestModeEnabled(true); // the default Wi-Fi password lives in the ini file
    MessageBoxRecorder boxes; // a removable drive of the test machine may hold anything
    const struct {
        int model;
        int templateId;
    } cases[] = { { 2, 130 }, { 13, 130 }, { 16, 137 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        int shownTemplate = 0;
        // Looked for until it shows: a slow look at the card before it lets other events run.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CDeviceSettingsDlgBase*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            shownTemplate = dialog->Template().id;
            QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
        });
        poll.start(10);
        DeviceSettingsRequest request;
        request.model = c.model;
        request.versionText = QStringLiteral("[Ver 0.8.2.0]");
        const DeviceSettingsOutcome outcome = RunDeviceSettingsDialog(nullptr, request);
        EXPECT_EQ(shownTemplate, c.templateId);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.speedUnit, SpeedUnit::Unknown) << "no save landed, so no unit for the window";
        EXPECT_FALSE(outcome.stillHeld.save);
    }
}
