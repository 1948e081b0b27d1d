// Settings without a model (the first Select Model dialog was cancelled): Configuration asks
// for the model instead of opening the editor, and the editor itself, were it opened for no
// model, never touches a card: no config.bin written, none relabelled, nothing replaced.

#include "SettingsTestCard.h"

#include "../app/settings_fixture.h"
#include "../player/MainWindowFixture.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/dialog/RunDeviceSettingsDialog.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class NoModelConfiguration : public TempConfigHome {};

TEST_F(NoModelConfiguration, ConfigurationAsksForTheModelAndOpensNoEditor)
{
    Players players;
    auto window = MakeWindow(ModelNone, &players);
    ASSERT_TRUE(window);
    const QString askText = GetText(12024);
    ASSERT_FALSE(askText.isEmpty());
    const DeviceSettingsRunner previous = SetDeviceSettingsRunner(RunDeviceSettingsDialog);
    // An editor that opens anyway is counted and closed, so the test ends either way.
    int editorsOpened = 0;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* editor = qobject_cast<CDeviceSettingsDlgBase*>(QApplication::activeModalWidget())) {
            ++editorsOpened;
            QTest::mouseClick(editor->GetDlgItem(IDCANCEL), Qt::LeftButton);
        }
    });
    watchdog.start(10);
    MessageBoxRecorder boxes;
    QTest::mouseClick(window->GetDlgItem(IDC_CONFIGURATION), Qt::LeftButton);
    SetDeviceSettingsRunner(previous);
    EXPECT_EQ(editorsOpened, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, askText);
    EXPECT_EQ(boxes.Shown()[0].caption, window->windowTitle());
}

TEST(NoModelConfigurationWithoutCatalog, AsksInEnglishRatherThanWithAnEmptyBox)
{
    GetResourceManager()->Clear(); // no language chosen: no catalog loaded
    MessageBoxRecorder boxes;
    DeviceSettingsRequest request;
    request.model = ModelNone;
    request.uiLanguage = LanguageNone;
    EXPECT_FALSE(RunDeviceSettingsDialog(nullptr, request).saved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("Model button"))) << boxes.Shown()[0].text.toStdString();
}

class NoModelEditor : public ::testing::Test {
protected:
    void SetUp() override { GetResourceManager()->SetText(12024, QStringLiteral("Choose the model first.")); }

    static QStringList Listing(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(NoModelEditor, WritesNothingToTheCard)
{
    const QByteArray olderImage = SettingsTestCard::DefaultBytes(ModelK240);
    const struct Case {
        const char* what;
        QByteArray cardFile; // config.bin on the card before; empty: none
    } cases[] = {
        {"card without config.bin", {}},
        {"card with an older-family config.bin", olderImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsTestCard card;
        if (!c.cardFile.isEmpty())
            card.Write(c.cardFile);
        const QStringList before = Listing(card.dir.path());
        const QString root = card.Root();
        // A label other than "TAVO": finding the card would relabel it.
        auto dialog = MakeSettingsDialog(ModelNone, ObdModeNormal,
            [root] { return QList<RemovableDrive> {{root, QStringLiteral("NO NAME"), QStringLiteral("/dev/null")}}; });
        int relabelled = 0;
        dialog->Store().SetDriveLabeler([&](const RemovableDrive&) { return ++relabelled, 0; });
        MessageBoxRecorder boxes;
        dialog->Create(nullptr);
        dialog->show();

        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);      // Save
        QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);      // Initialize
        dialog->Store().SetConfigDrive(root);
        dialog->SendToDialog(WM_USER_SAVE_CONFIG_TO_DRIVE, 0);             // save to a named drive

        EXPECT_EQ(Listing(card.dir.path()), before);
        EXPECT_EQ(card.Read(), c.cardFile);
        EXPECT_EQ(relabelled, 0);
        EXPECT_FALSE(dialog->Saved());
        EXPECT_TRUE(dialog->isVisible()) << "the refusal leaves the dialog open";
        ASSERT_EQ(boxes.Shown().size(), 2u) << "each save attempt is told why nothing was written";
        for (const MessageBoxRequest& box : boxes.Shown())
            EXPECT_EQ(box.text, QStringLiteral("Choose the model first."));
    }
}

} // namespace
