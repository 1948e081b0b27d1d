/*
 * Drives the model-selection dialog from start to finish. Each test puts a starting tavo.ini in a
 * private config folder and runs the dialog modally. A zero-delay timer then plays the user's
 * clicks once the dialog's event loop is running, and the test afterwards checks what the dialog
 * wrote back. Radio ids fall into three groups that CheckedIn reads: 4108–4122 for models,
 * 4100–4101 for Normal and OBD, and 4102–4104 for language. The resource store is emptied around
 * each test, so captions and fonts are the dialog's own unless a test stores texts or a font
 * first.
 */
#include "settings_fixture.h"

#include "app/ModelSettings.h"
#include "app/ResourceManager.h"
#include "app/SelectModelDlg.h"
#include "app/Settings.h"

#include "platform/ui/WinUser.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class SelectModel : public TempConfigHome {
protected:
    void SetUp() override
    {
        TempConfigHome::SetUp();
        // Empty store: captions come from the dialog's built-in English texts unless a test stores
        // others first.
        GetResourceManager()->Clear();
    }
    void TearDown() override
    {
        GetResourceManager()->Clear();
        TempConfigHome::TearDown();
    }

    // Runs the dialog; act plays the user's part once it shows.
    int RunDialog(const std::function<void(CSelectModelDlg&)>& act)
    {
        CSelectModelDlg dlg;
        // The zero-delay timer fires only once DoModal's loop runs, so act sees a visible dialog.
        // Every act given here ends the dialog, so that DoModal returns.
        QTimer::singleShot(0, &dlg, [&] {
            EXPECT_TRUE(dlg.isVisible());
            act(dlg);
        });
        // DoModal gives IDOK after OK and 0 after Cancel, Escape or closing, as the tests check.
        return dlg.DoModal();
    }

    // A real mouse click on the control found by its dialog id, so a disabled control ignores it
    // just as it would a user's click.
    static void Click(CSelectModelDlg& dlg, int id) { QTest::mouseClick(dlg.GetDlgItem(id), Qt::LeftButton); }

    // Goes through the program's own ReadIniString. A missing key yields "error", and a missing
    // file leaves the text empty.
    QString Stored(const char* key)
    {
        QString value;
        ReadIniString(QString::fromLatin1(key), &value);
        return value;
    }

    // Writes the exact bytes, so a test controls the line breaks and any extra keys.
    void Store(const QByteArray& ini) { WriteFile(kIniFileName, ini); }
};

// Collects, in id order, each id in first..last whose button is checked; an empty vector means
// none in the range is checked.
std::vector<int> CheckedIn(CSelectModelDlg& dlg, int first, int last)
{
    std::vector<int> checked;
    for (int id = first; id <= last; ++id) {
        if (dlg.IsDlgButtonChecked(id))
            checked.push_back(id);
    }
    return checked;
}

} // namespace

TEST_F(SelectModel, FirstStartOkWritesTheDefaultChoice)
{
    const int result = RunDialog([](CSelectModelDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Model"));
        // Defaults with no ini file: model radio 4108, which OK stores as K210, and Normal (4100).
        EXPECT_EQ(CheckedIn(dlg, 4108, 4122), std::vector<int>{4108});
        EXPECT_EQ(CheckedIn(dlg, 4100, 4101), std::vector<int>{4100});
        EXPECT_EQ(CheckedIn(dlg, 4102, 4104), std::vector<int>{4103}); // English when none is stored
        // No language texts are loaded yet: the dialog's own English captions.
        EXPECT_EQ(dlg.GetDlgItemText(IDOK), QStringLiteral("Ok"));
        EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), QStringLiteral("Cancel"));
        EXPECT_EQ(dlg.GetDlgItemText(4102), QStringLiteral("Korean"));
        EXPECT_EQ(dlg.GetDlgItemText(4103), QStringLiteral("English"));
        EXPECT_EQ(dlg.GetDlgItemText(4104), QStringLiteral("Chinese"));
        // The last model radio is hidden and disabled from the start.
        EXPECT_TRUE(dlg.GetDlgItem(4122)->isHidden());
        EXPECT_FALSE(dlg.GetDlgItem(4122)->isEnabled());
        Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK writes all three keys, even though the user changed nothing.
    EXPECT_EQ(Stored("model"), QStringLiteral("K210"));
    EXPECT_EQ(Stored("obd"), QStringLiteral("false"));
    EXPECT_EQ(Stored("language"), QStringLiteral("english"));
}

TEST_F(SelectModel, CancelEscapeAndCloseWriteNothing)
{
    // Three ways out without OK; each must return 0 and leave the file as it was.
    const std::function<void(CSelectModelDlg&)> endings[] = {
        [](CSelectModelDlg& dlg) { Click(dlg, IDCANCEL); },
        [](CSelectModelDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [](CSelectModelDlg& dlg) { dlg.close(); },
    };
    // Without an ini file none is made.
    for (const auto& end : endings) {
        EXPECT_EQ(RunDialog([&](CSelectModelDlg& dlg) {
                      // Model and mode are changed first, so a write on leaving would show up.
                      Click(dlg, 4116);
                      Click(dlg, 4101);
                      end(dlg);
                  }),
                  0);
        EXPECT_FALSE(Exists(kIniFileName));
    }
    // An existing one keeps every byte.
    const QByteArray ini("[TAVOX]\r\nmodel=K250\r\nobd=false\r\nlanguage=korean\r\nramdom=17\r\n");
    Store(ini);
    for (const auto& end : endings) {
        EXPECT_EQ(RunDialog([&](CSelectModelDlg& dlg) {
                      Click(dlg, 4120);
                      Click(dlg, 4104);
                      end(dlg);
                  }),
                  0);
        EXPECT_EQ(ReadFile(kIniFileName), ini);
    }
}

TEST_F(SelectModel, ModelClicksDisableObdFor12And15To18)
{
    // Each shown model radio is clicked in turn, starting every time from K220 with OBD on.
    for (const RecorderModelInfo& info : RecorderModels()) {
        if (info.model == ModelK300)
            continue; // hidden, cannot be clicked
        Store("[TAVOX]\r\nmodel=K220\r\nobd=true\r\nlanguage=english\r\n");
        // For models 12 and 15 through 18, the click greys out the OBD radio and moves the choice
        // to Normal, so OK stores "false".
        const bool unavailable = info.model == 12 || (info.model >= 15 && info.model <= 18);
        const int result = RunDialog([&](CSelectModelDlg& dlg) {
            EXPECT_TRUE(dlg.GetDlgItem(4101)->isEnabled());
            Click(dlg, info.radioId);
            EXPECT_EQ(CheckedIn(dlg, 4108, 4122), std::vector<int>{info.radioId}) << info.iniText;
            EXPECT_EQ(dlg.GetDlgItem(4101)->isEnabled(), !unavailable) << info.iniText;
            EXPECT_EQ(CheckedIn(dlg, 4100, 4101), std::vector<int>{unavailable ? 4100 : 4101}) << info.iniText;
            // A greyed-out OBD radio cannot be chosen.
            Click(dlg, 4101);
            EXPECT_EQ(dlg.IsDlgButtonChecked(4101), !unavailable) << info.iniText;
            Click(dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Stored("model"), QString::fromLatin1(info.iniText));
        EXPECT_EQ(Stored("obd"), unavailable ? QStringLiteral("false") : QStringLiteral("true")) << info.iniText;
    }
}

TEST_F(SelectModel, AnotherModelEnablesObdAgainWithoutChangingTheChoice)
{
    // Starts from K260 with Normal and no language key.
    Store("[TAVOX]\r\nmodel=K260\r\nobd=false\r\n");
    RunDialog([](CSelectModelDlg& dlg) {
        Click(dlg, 4118); // K310: OBD greyed out
        EXPECT_FALSE(dlg.GetDlgItem(4101)->isEnabled());
        Click(dlg, 4117); // K290
        EXPECT_TRUE(dlg.GetDlgItem(4101)->isEnabled());
        // Enabling OBD again does not check it; Normal stays chosen until OBD is clicked.
        EXPECT_EQ(CheckedIn(dlg, 4100, 4101), std::vector<int>{4100});
        Click(dlg, 4101);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Stored("model"), QStringLiteral("K290"));
    EXPECT_EQ(Stored("obd"), QStringLiteral("true"));
}

TEST_F(SelectModel, StoredModel12WithObdShowsObdCheckedButDisabled)
{
    // With model 12 stored with OBD, the dialog shows OBD checked but greyed out, and OK keeps
    // "true".
    Store("[TAVOX]\r\nmodel=K270\r\nobd=true\r\nlanguage=chinese\r\n");
    EXPECT_EQ(RunDialog([](CSelectModelDlg& dlg) {
                  EXPECT_EQ(CheckedIn(dlg, 4108, 4122), std::vector<int>{4115});
                  EXPECT_TRUE(dlg.IsDlgButtonChecked(4101));
                  EXPECT_FALSE(dlg.GetDlgItem(4101)->isEnabled());
                  EXPECT_EQ(CheckedIn(dlg, 4102, 4104), std::vector<int>{4104});
                  Click(dlg, IDOK);
              }),
              IDOK);
    EXPECT_EQ(Stored("obd"), QStringLiteral("true")); // kept unless Normal is clicked

    // A second run reads the file the first run wrote; clicking Normal then writes "false".
    RunDialog([](CSelectModelDlg& dlg) {
        Click(dlg, 4100);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Stored("obd"), QStringLiteral("false"));
}

TEST_F(SelectModel, StoredModel19ChecksNoModelRadioAndIsWrittenBack)
{
    // K300 checks no model radio, yet OK writes it back unchanged. "TRUE" is not taken as OBD, so
    // Normal is checked and "false" is stored.
    Store("[TAVOX]\r\nmodel=K300\r\nobd=TRUE\r\n");
    RunDialog([](CSelectModelDlg& dlg) {
        EXPECT_TRUE(CheckedIn(dlg, 4108, 4122).empty());
        EXPECT_EQ(CheckedIn(dlg, 4100, 4101), std::vector<int>{4100}); // "TRUE" is no OBD mode
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Stored("model"), QStringLiteral("K300"));
    EXPECT_EQ(Stored("obd"), QStringLiteral("false"));
}

TEST_F(SelectModel, ChoicesAreWrittenAndOtherKeysKept)
{
    // None of the three keys is stored at first, so OK appends them after the existing keys in the
    // order model, obd, language, with CRLF breaks.
    Store("[TAVOX]\r\nramdom=55\r\nwifipassword=12345678\r\n");
    RunDialog([](CSelectModelDlg& dlg) {
        Click(dlg, 4112); // K250
        Click(dlg, 4101); // OBD
        Click(dlg, 4102); // Korean
        EXPECT_EQ(CheckedIn(dlg, 4102, 4104), std::vector<int>{4102});
        Click(dlg, IDOK);
    });
    EXPECT_EQ(ReadFile(kIniFileName),
              QByteArray("[TAVOX]\r\nramdom=55\r\nwifipassword=12345678\r\nmodel=K250\r\nobd=true\r\nlanguage=korean\r\n"));
}

TEST_F(SelectModel, TextsAndFontComeFromTheResourceManagerOnceLoaded)
{
    // Stored texts 12000, 12001, 15512, 15513 and 15517 replace the OK, Cancel and three language
    // captions.
    GetResourceManager()->SetText(12000, QString::fromUtf8("\xED\x99\x95\xEC\x9D\xB8"));
    GetResourceManager()->SetText(12001, QString::fromUtf8("\xEC\xB7\xA8\xEC\x86\x8C"));
    GetResourceManager()->SetText(15512, QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"));
    GetResourceManager()->SetText(15513, QStringLiteral("Eng"));
    GetResourceManager()->SetText(15517, QStringLiteral("Chn"));
    // A 15-pixel size that differs from the default, so the checks can tell which controls use
    // font key 100.
    QFont* font = new QFont(QStringLiteral("Tahoma"));
    font->setPixelSize(15);
    GetResourceManager()->SetFont(100, font);
    RunDialog([](CSelectModelDlg& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(IDOK), QString::fromUtf8("\xED\x99\x95\xEC\x9D\xB8"));
        EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), QString::fromUtf8("\xEC\xB7\xA8\xEC\x86\x8C"));
        EXPECT_EQ(dlg.GetDlgItemText(4102), QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"));
        EXPECT_EQ(dlg.GetDlgItemText(4103), QStringLiteral("Eng"));
        EXPECT_EQ(dlg.GetDlgItemText(4104), QStringLiteral("Chn"));
        EXPECT_EQ(dlg.GetDlgItem(4108)->font().pixelSize(), 15);
        EXPECT_EQ(dlg.GetDlgItem(4122)->font().pixelSize(), 15);
        EXPECT_NE(dlg.GetDlgItem(4100)->font().pixelSize(), 15); // only the model radios
        Click(dlg, IDCANCEL);
    });
}

TEST_F(SelectModel, LayoutKeepsEveryControlInsideItsGroupWithoutOverlaps)
{
    // Built without RunDialog, so the timer can inspect the geometry and end the dialog itself.
    CSelectModelDlg dlg;
    QTimer::singleShot(0, &dlg, [&] {
        const QRect client = dlg.rect();
        // For a group box and its range of controls: each control lies inside the frame and is at
        // least as wide as its size hint, so no caption is cut.
        auto inside = [&](int group, int first, int last) {
            const QRect frame = dlg.GetDlgItem(group)->geometry();
            for (int id = first; id <= last; ++id) {
                const QRect r = dlg.GetDlgItem(id)->geometry();
                EXPECT_TRUE(frame.contains(r)) << id;
                EXPECT_GE(r.width(), dlg.GetDlgItem(id)->sizeHint().width()) << id; // caption not cut
            }
        };
        inside(4105, 4108, 4122);
        inside(4107, 4100, 4101);
        inside(4106, 4102, 4104);
        std::vector<QRect> rects;
        // Only direct children are checked. All must lie inside the client area, and each visible
        // button must not overlap an earlier one; group boxes are not buttons, so they skip the
        // overlap check.
        for (QWidget* child : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
            if (!qobject_cast<QAbstractButton*>(child) || child->isHidden())
                continue;
            for (const QRect& other : rects)
                EXPECT_FALSE(other.intersects(child->geometry())) << child->objectName().toStdString();
            rects.push_back(child->geometry());
        }
        // Older family in the first column, newer family in the second.
        EXPECT_LT(dlg.GetDlgItem(4112)->x(), dlg.GetDlgItem(4113)->x());
        // Radios 4108–4112 share the first column and 4113–4121 the second.
        EXPECT_EQ(dlg.GetDlgItem(4108)->x(), dlg.GetDlgItem(4112)->x());
        EXPECT_EQ(dlg.GetDlgItem(4113)->x(), dlg.GetDlgItem(4121)->x());
        dlg.EndDialog(0);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.size(), QSize(563, 367)); // 375 x 226 dialog units
}
