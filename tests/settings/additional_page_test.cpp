// The Additional pages on template 181 (older models 0-4, newer 10, 11, 13, 14, 19): the share
// track bar, the radio maps that are not in id order, the PIP boxes, the AC frequency message,
// the Wi-Fi controls and the per-model layout.

#include "AdditionalPageFixture.h"

#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/pages/additional/AdditionalPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace additional_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

class AdditionalPageTest : public AdditionalPageFixture {
protected:
    // The share slider, found by its control id. Its positions are tens of percent: position 7
    // means 70% normal and 30% motion, as the labels checked below show.
    static QSlider* Bar(TemplatePage* page) { return page->Item<QSlider>(3436); }

    // A drag of the thumb that is let go at position p.
    static void DragTo(QSlider* bar, int position)
    {
        // Holding the slider down first makes the position change a drag. The tests show that the
        // page stores and warns only on the release, so setSliderDown(false) is the step that
        // matters.
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        bar->setSliderDown(false);
    }
};

// On one older and one newer model (2 and 13), checks three things. The bar stores on release, not
// while held. A second release at the same place is still stored. The warning box always comes
// before the store.
TEST_F(AdditionalPageTest, ShareBarStoresEveryReleaseAfterItsWarning)
{
    for (int model : { 2, 13 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        TemplatePage* page = ShowAdditional(*dialog);
        ConfigImage& image = dialog->Store().CurrentImage();
        // Taken before any move so the last check can show that none of these bar moves touch
        // ShareEvent.
        const std::uint32_t event = image.U32(ShareEvent);
        std::vector<std::uint32_t> alwaysWhenWarned;
        MessageBoxRecorder boxes;
        // Answers each box with IDOK and records ShareNormal at the moment the box appears. A
        // recorded value equal to the old share proves the box came before the store.
        const MessageBoxHook recorder = SetMessageBoxHook([&](const MessageBoxRequest&) {
            alwaysWhenWarned.push_back(image.U32(ShareNormal));
            return IDOK;
        });

        // While the thumb is held only the labels follow it.
        dialog->Records().SetValue(ShareNormal, 50);
        QSlider* bar = Bar(page);
        bar->setSliderDown(true);
        // Held at position 7: the labels already read 70/30, while the image still holds the 50
        // set just before.
        bar->setSliderPosition(7);
        EXPECT_EQ(page->GetDlgItemText(3411), QStringLiteral("A:  70%"));
        EXPECT_EQ(page->GetDlgItemText(3412), QStringLiteral("M:  30%"));
        EXPECT_EQ(image.U32(ShareNormal), 50u);
        // The release stores both shares together, and they sum to 100, in the image and in the
        // records.
        bar->setSliderDown(false);
        EXPECT_EQ(image.U32(ShareNormal), 70u);
        EXPECT_EQ(image.U32(ShareMotion), 30u);
        EXPECT_EQ(dialog->Records().Value(ShareNormal), 70u);
        EXPECT_EQ(dialog->Records().Value(ShareMotion), 30u);

        // The second release in a row is stored and warned about as well, at the same place
        // and from the keyboard.
        dialog->Records().SetValue(ShareNormal, 50);
        // After another reset to 50, a drag to 7 lands where the thumb already sits. It is stored
        // again, and the hook saw 50 again.
        DragTo(bar, 7);
        EXPECT_EQ(image.U32(ShareNormal), 70u);
        // A Left key press steps the bar from 7 to 6 and is stored at once as 60/40, with no
        // separate release. The hook saw the 70 left by the drag.
        QTest::keyClick(bar, Qt::Key_Left);
        EXPECT_EQ(image.U32(ShareNormal), 60u);
        EXPECT_EQ(image.U32(ShareMotion), 40u);

        // Puts back the hook returned when the lambda was installed, so the lambda that captures
        // this loop's locals is not left in place.
        SetMessageBoxHook(recorder);
        // Each box came before its store.
        EXPECT_EQ(alwaysWhenWarned, (std::vector<std::uint32_t> { 50, 50, 70 }));
        EXPECT_EQ(image.U32(ShareEvent), event);
    }
}

// Every release shows exactly one OK box with a warning icon and an empty caption. Positions 0, 1,
// 9 and 10 leave one side below 20% and get "min 20%". Position 1, for example, gives 10/90 and
// position 9 gives 90/10. Positions 2 to 8 get the other text.
TEST_F(AdditionalPageTest, ShareWarningByPosition)
{
    const struct {
        int position;
        const char* warning;
    } cases[] = { { 0, "min 20%" }, { 1, "min 20%" }, { 2, "t254" }, { 5, "t254" }, { 8, "t254" }, { 9, "min 20%" },
        { 10, "min 20%" } };
    auto dialog = OpenSettingsDialog(0, 0, NoDrives());
    TemplatePage* page = ShowAdditional(*dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // A new recorder for each case, so Shown() holds only this case's box.
        MessageBoxRecorder boxes;
        DragTo(Bar(page), c.position);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QString::fromLatin1(c.warning));
        EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONWARNING);
        EXPECT_TRUE(boxes.Shown()[0].caption.isEmpty());
        // Stored also below the minimum: Save is the one that refuses.
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ShareNormal), 10u * c.position);
        // Motion is the complement of normal in every case, so position 3 gives 30 and 70.
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ShareMotion), 100u - 10u * c.position);
    }
}

// A stored 75/25 does not fall on a tens position. The bar shows 7, but the labels show the stored
// 75 and 25 unchanged.
TEST_F(AdditionalPageTest, StoredSharesShowAsTheyAre)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(13, [](ConfigImage& image) {
        image.SetU32(ShareNormal, 75);
        image.SetU32(ShareMotion, 25);
    }));
    // Installed before the dialog opens, so a box raised while opening or showing the page would
    // be caught.
    MessageBoxRecorder boxes;
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    TemplatePage* page = ShowAdditional(*dialog);
    EXPECT_EQ(Bar(page)->value(), 7);
    EXPECT_EQ(page->GetDlgItemText(3411), QStringLiteral("A:  75%"));
    EXPECT_EQ(page->GetDlgItemText(3412), QStringLiteral("M:  25%"));
    // Opening the page writes nothing.
    EXPECT_EQ(dialog->Store().CurrentImage().U32(ShareNormal), 75u);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Opens from a stored 75/25 on models 1 and 13. A release at the unchanged position 7 replaces it
// with 70/30: the release stores the thumb's position, not the old value.
TEST_F(AdditionalPageTest, LabelsShowTheStoredSharesAfterAReleaseWhereTheThumbWas)
{
    for (int model : { 1, 13 }) {
        SCOPED_TRACE(model);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(model, [](ConfigImage& image) {
            image.SetU32(ShareNormal, 75);
            image.SetU32(ShareMotion, 25);
        }));
        MessageBoxRecorder boxes;
        auto dialog = OpenSettingsDialog(model, 0, card.Drives());
        TemplatePage* page = ShowAdditional(*dialog);
        QSlider* bar = Bar(page);
        ASSERT_EQ(bar->value(), 7);
        // The user picks the thumb up and lets it go where it was.
        DragTo(bar, 7);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ShareNormal), 70u);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ShareMotion), 30u);
        EXPECT_EQ(page->GetDlgItemText(3411), QStringLiteral("A:  70%"));
        EXPECT_EQ(page->GetDlgItemText(3412), QStringLiteral("M:  30%"));
    }
}

TEST_F(AdditionalPageTest, RadioMapsOutOfIdOrder)
{
    // Clicks: control -> stored value.
    const struct {
        int id;
        int offset;
        std::uint32_t value;
    } clicks[] = {
        { 3428, LcdScreenSaver, 1 }, { 3429, LcdScreenSaver, 0 }, { 3430, LcdScreenSaver, 2 },
        { 3438, ParkingNotice, 1 }, { 3439, ParkingNotice, 0 },
    };
    // Each click gets a fresh dialog, and the record is preset to 77, a value no case expects. A
    // passing check therefore shows that the click itself wrote the value. The middle id of the
    // screen-saver group stores 0; its first and last store 1 and 2.
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.id);
        auto dialog = OpenSettingsDialog(13, 0, NoDrives());
        TemplatePage* page = ShowAdditional(*dialog);
        dialog->Records().SetValue(c.offset, 77);
        Click(page, c.id);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), c.value);
        EXPECT_EQ(dialog->Records().Value(c.offset), c.value);
        EXPECT_TRUE(page->IsDlgButtonChecked(c.id));
    }
    // Stored value -> checked control (0: none).
    const struct {
        int offset;
        std::uint32_t value;
        int first, last, checked;
    } shown[] = {
        { LcdScreenSaver, 0, 3428, 3430, 3429 }, { LcdScreenSaver, 1, 3428, 3430, 3428 },
        { LcdScreenSaver, 2, 3428, 3430, 3430 }, { LcdScreenSaver, 3, 3428, 3430, 0 },
        { ParkingNotice, 1, 3438, 3439, 3438 }, { ParkingNotice, 0, 3438, 3439, 3439 },
        { ParkingNotice, 5, 3438, 3439, 0 },
    };
    // The reverse direction on model 2, starting from a card. A value with no radio (3 for the
    // screen saver, 5 for the notice) leaves the whole group unchecked, and the image keeps it.
    for (const auto& s : shown) {
        SCOPED_TRACE(s.value);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(2, [&](ConfigImage& image) { image.SetU32(s.offset, s.value); }));
        auto dialog = OpenSettingsDialog(2, 0, card.Drives());
        // Taken from the dialog without showing the page: the checked states are already set when
        // the dialog opens.
        TemplatePage* page = dialog->Page(PageRole::Additional);
        for (int id = s.first; id <= s.last; ++id)
            EXPECT_EQ(page->IsDlgButtonChecked(id), id == s.checked) << id;
        EXPECT_EQ(dialog->Store().CurrentImage().U32(s.offset), s.value);
    }
}

TEST_F(AdditionalPageTest, PipBoxesActAsOneGroup)
{
    const struct {
        std::uint32_t stored;
        int clicked;
        std::uint32_t value; // at +332 afterwards
        int checked;
    } cases[] = {
        { 0, 3443, 2, 3443 }, // top left
        { 0, 3442, 1, 3442 }, { 0, 3444, 3, 3444 }, { 3, 3441, 0, 3441 },
        { 2, 3443, 2, 3443 }, // the checked box keeps its value
        { 7, 3441, 7, 3441 }, // a value past the corners shows as the first and stays
        { 7, 3442, 1, 3442 },
    };
    // Each clicked box stores its id minus 3441 (3441 gives 0, 3444 gives 3) and leaves only
    // itself checked. Clicking the box that already shows as checked keeps the stored value, so a
    // stored 7 survives a click on 3441 but becomes 1 on 3442.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(13, [&](ConfigImage& image) { image.SetU32(PipPosition, c.stored); }));
        auto dialog = OpenSettingsDialog(13, 0, card.Drives());
        TemplatePage* page = ShowAdditional(*dialog);
        Click(page, c.clicked);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(PipPosition), c.value);
        EXPECT_EQ(dialog->Records().Value(PipPosition), c.value);
        for (int id = 3441; id <= 3444; ++id)
            EXPECT_EQ(page->IsDlgButtonChecked(id), id == c.checked) << id;
    }
}

// The dialog as the page sees it: it records the messages it is sent.
class MessageLog : public SettingsDialogHost {
public:
    // Stands in for the dialog and appends each message with its wParam, in the order the page
    // sends them.
    void SendToDialog(int message, std::uint32_t wParam) override { sent.emplace_back(message, wParam); }
    std::vector<std::pair<int, std::uint32_t>> sent;
};

// Builds the page by hand over a bare store, with MessageLog as its host, so every message the
// page sends to the dialog is captured.
TEST_F(AdditionalPageTest, AcFrequencyTellsTheDialogOnEveryClick)
{
    ConfigCardStore store(ModelK280, LanguageEnglish, "12345678");
    // The image is reset first and then copied into the record, so the record view made next sees
    // the reset values.
    store.ResetImage(false);
    store.ImageToRecord();
    auto records = MakeRecordView(store);
    MessageLog dialog;
    PageContext context;
    context.host = &dialog;
    context.records = records.get();
    context.family = PageFamily::Newer;
    context.model = 13;
    QWidget parent;
    CAdditionalPage page(context);
    ASSERT_TRUE(page.Create(&parent));
    parent.show();
    // Two clicks on 3410 send two messages, both with 1. The page tells the dialog on every click,
    // even when the choice is unchanged.
    QTest::mouseClick(page.GetDlgItem(3410), Qt::LeftButton);
    QTest::mouseClick(page.GetDlgItem(3410), Qt::LeftButton);
    QTest::mouseClick(page.GetDlgItem(3409), Qt::LeftButton);
    const std::vector<std::pair<int, std::uint32_t>> expected {
        { WM_USER_AC_FREQUENCY_CHANGED, 1 }, { WM_USER_AC_FREQUENCY_CHANGED, 1 }, { WM_USER_AC_FREQUENCY_CHANGED, 0 } };
    EXPECT_EQ(dialog.sent, expected);
    // The last click chose 3409 (wParam 0), and the image ends with 0.
    EXPECT_EQ(store.mp4ConfigImage.U32(AcFrequency), 0u);
}

// A stored night exposure of 5 is past the radio group. The page checks the middle radio 3403 and
// the record holds 1, while the image keeps 5 until a click on 3404 writes 2.
TEST_F(AdditionalPageTest, AeNightPastTheGroupShowsMediumAndKeepsTheImage)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(2, [](ConfigImage& image) { image.SetU32(NightExposure, 5); }));
    auto dialog = OpenSettingsDialog(2, 0, card.Drives());
    TemplatePage* page = ShowAdditional(*dialog);
    EXPECT_TRUE(page->IsDlgButtonChecked(3403));
    EXPECT_EQ(dialog->Records().Value(NightExposure), 1u);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(NightExposure), 5u);
    Click(page, 3404);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(NightExposure), 2u);
}

// Models 0 and 1 keep the channel in AviWifiChannel, and model 19 keeps it in Mp4WifiChannel. The
// list holds channels 0 to 13, and the list index equals the stored channel.
TEST_F(AdditionalPageTest, WifiChannelListStoresItsSelection)
{
    const struct {
        int model;
        int offset;
    } cases[] = { { 0, AviWifiChannel }, { 1, AviWifiChannel }, { 19, Mp4WifiChannel } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(c.model, [&](ConfigImage& image) { image.SetU32(c.offset, 9); }));
        auto dialog = OpenSettingsDialog(c.model, 0, card.Drives());
        TemplatePage* page = ShowAdditional(*dialog);
        auto* list = page->Item<QComboBox>(3460);
        ASSERT_EQ(list->count(), 14);
        // Entries are right-aligned in a five-character field: "    9" and "   13". Channel 0
        // carries "(Auto)".
        EXPECT_EQ(list->itemText(0), QStringLiteral("    0(Auto)"));
        EXPECT_EQ(list->itemText(9), QStringLiteral("    9"));
        EXPECT_EQ(list->itemText(13), QStringLiteral("   13"));
        EXPECT_EQ(list->currentIndex(), 9);
        list->setFocus();
        // The Down key moves from 9 to 10, and the new channel is stored at once in both the image
        // and the records.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), 10u);
        EXPECT_EQ(dialog->Records().Value(c.offset), 10u);
    }
}

// A 16-byte SSID with no zero byte is shown in full, all 16 characters. The password is shown in
// plain text. Typing 20 characters into it keeps only the first 15.
TEST_F(AdditionalPageTest, WifiEditsTakeFifteenCharactersAndShowAFullField)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(0, [](ConfigImage& image) {
        image.SetText(WifiSsid, 16, "ABCDEFGHIJKLMNOP"); // no zero byte
        image.SetText(WifiPassword, 16, "pass word");
    }));
    auto dialog = OpenSettingsDialog(0, 0, card.Drives());
    TemplatePage* page = ShowAdditional(*dialog);
    EXPECT_EQ(page->GetDlgItemText(3451), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(page->GetDlgItemText(3452), QStringLiteral("pass word"));
    EXPECT_EQ(page->Item<QLineEdit>(3452)->echoMode(), QLineEdit::Normal);
    auto* password = page->Item<QLineEdit>(3452);
    password->clear();
    QTest::keyClicks(password, QStringLiteral("0123456789abcdefghij"));
    EXPECT_EQ(password->text(), QStringLiteral("0123456789abcde"));
}

TEST_F(AdditionalPageTest, InitializeShowsTheResetValues)
{
    // No card: everything returns to the model's defaults, hidden controls included.
    auto dialog = OpenSettingsDialog(2, 0, NoDrives());
    // Model 2 with no card. The Wi-Fi controls are hidden on this model, yet the SSID typed into
    // 3451 is still reset to "TavoD".
    TemplatePage* page = ShowAdditional(*dialog);
    MessageBoxRecorder boxes;
    DragTo(Bar(page), 3);
    Click(page, 3443);
    Click(page, 3458);
    page->SetDlgItemText(3451, QStringLiteral("MyCar"));
    // Control 3002 on the dialog resets the page. Bar, labels, PIP boxes, radios and the SSID all
    // return to their defaults.
    QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);
    EXPECT_EQ(Bar(page)->value(), 7);
    EXPECT_EQ(page->GetDlgItemText(3411), QStringLiteral("A:  70%"));
    EXPECT_TRUE(page->IsDlgButtonChecked(3441));
    EXPECT_FALSE(page->IsDlgButtonChecked(3443));
    EXPECT_TRUE(page->IsDlgButtonChecked(3454));
    EXPECT_EQ(page->GetDlgItemText(3451), QStringLiteral("TavoD"));
    // The count stays at one, so the reset itself raises no box.
    EXPECT_EQ(boxes.Shown().size(), 1u); // the drag's warning only
}

// Wi-Fi controls show only on models 0, 1 and 19. The older-only group shows on models 0 to 4. The
// ids in never stay hidden on every model, and the listed ids at 387 show on every model.
TEST_F(AdditionalPageTest, LayoutByModel)
{
    const int wifi[] = { 3448, 3449, 3450, 3451, 3452, 3459, 3460 };
    const int olderOnly[] = { 3401, 3402, 3403, 3404, 3405, 3406, 3407, 3431, 3432, 3433 };
    const int never[] = { 3413, 3434, 3435, 3461, 3462, 3463 };
    const struct {
        int model;
        bool wifi;
        bool older;
        bool userSet; // "Customize" reads 15224
    } cases[] = { { 0, true, true, false }, { 1, true, true, false }, { 2, false, true, false }, { 4, false, true, false },
        { 10, false, false, true }, { 11, false, false, true }, { 13, false, false, false }, { 14, false, false, false },
        { 19, true, false, false } };
    // Distinct texts for the two caption ids make it visible which one control 3430 reads: 15224
    // on models 10 and 11, 15223 on the others.
    GetResourceManager()->SetText(15223, QStringLiteral("t15223"));
    GetResourceManager()->SetText(15224, QStringLiteral("t15224"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        TemplatePage* page = ShowAdditional(*dialog);
        for (int id : wifi)
            EXPECT_EQ(page->GetDlgItem(id)->isVisible(), c.wifi) << id;
        for (int id : olderOnly)
            EXPECT_EQ(page->GetDlgItem(id)->isVisible(), c.older) << id;
        for (int id : never)
            EXPECT_FALSE(page->GetDlgItem(id)->isVisible()) << id;
        for (int id : { 3400, 3408, 3436, 3437, 3440, 3441, 3445, 3453, 3458 })
            EXPECT_TRUE(page->GetDlgItem(id)->isVisible()) << id;
        EXPECT_EQ(page->GetDlgItemText(3430), c.userSet ? QStringLiteral("t15224") : QStringLiteral("t15223"));
    }
}

} // namespace
} // namespace additional_page_test
