// Save with the Wi-Fi name and password of the Additional page: the four checks and their
// texts, what reaches the card, and the full 16-byte field that Save refuses instead of
// cutting it short.

#include "AdditionalPageFixture.h"

#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

namespace wifi_checks_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

class WifiChecksTest : public AdditionalPageFixture {
protected:
    // Pads text with zero bytes to the card's 16-byte field, for example "abcd" becomes 4 letters
    // and 12 zeros. leftJustified does not cut longer text, so the comparison would show any
    // overlong text.
    static QByteArray Field(const QByteArray& text) { return text.leftJustified(16, '\0'); }
};

// Each case either names the string Save shows or expects the card to be written. The name is
// checked before the password: "abcd" is refused with 362 even with a good password. Spaces give
// 364 ("ab cd", "abcd "). A password of 7 characters or an empty one gives 363. A non-ASCII
// character gives 365.
TEST_F(WifiChecksTest, SaveChecksNameThenPassword)
{
    const struct {
        const char* ssid;
        const char* password;
        int refusal; // the own string shown, 0 when the card is written
    } cases[] = {
        { "abcd", "12345678", 362 },
        { "ab cd", "12345678", 364 },
        { "abcd ", "12345678", 364 },
        { "ab\tc", "1", 362 }, // the length is tested first
        { "Tavo1", "1234567", 363 },
        { "Tavo1", "", 363 },
        { "Tavo1", "1234567\xc3\xa9", 365 },
        { "Tavo1", "12345678", 0 },
        { "ABCDEFGHIJKLMNO", "!~abcdefghijklm", 0 }, // 15 characters and a zero byte
    };
    // The same cases run on four models that have the Wi-Fi fields.
    for (int model : { 0, 19, 12, 16 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(model) + " " + c.ssid + " / " + c.password);
            SettingsTestCard card;
            const QByteArray original = SettingsTestCard::DefaultBytes(model);
            card.Write(original);
            auto dialog = OpenSettingsDialog(model, 0, card.Drives());
            TemplatePage* page = ShowAdditional(*dialog);
            // Delivers the events queued while showing the page before the fields are filled.
            QCoreApplication::sendPostedEvents();
            page->SetDlgItemText(3451, QString::fromUtf8(c.ssid));
            page->SetDlgItemText(3452, QString::fromUtf8(c.password));
            // The recorder is made only now, so it counts just the boxes raised by Save.
            MessageBoxRecorder boxes;
            QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
            if (c.refusal) {
                EXPECT_FALSE(dialog->Saved());
                ASSERT_EQ(boxes.Shown().size(), 1u);
                EXPECT_EQ(boxes.Shown()[0].text, LoadOwnString(c.refusal));
                EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONWARNING);
                EXPECT_EQ(boxes.Shown()[0].caption, dialog->windowTitle());
                // A refused Save leaves every byte of the card as it was.
                EXPECT_EQ(card.Read(), original);
                continue;
            }
            ASSERT_TRUE(dialog->Saved());
            EXPECT_TRUE(boxes.Shown().empty());
            const QByteArray saved = card.Read();
            // A saved name or password fills its 16-byte field with zero bytes after the text.
            EXPECT_EQ(saved.mid(WifiSsid, 16), Field(c.ssid));
            EXPECT_EQ(saved.mid(WifiPassword, 16), Field(c.password));
        }
    }
}

// A 16-byte password with no zero byte is shown in full on the page, but Save refuses it with 391
// and leaves the card unchanged. Cutting the password short to fit is never done.
TEST_F(WifiChecksTest, FullFieldShowsWholeAndIsRefusedNotCut)
{
    for (int model : { 1, 19, 12, 18 }) {
        SCOPED_TRACE(model);
        SettingsTestCard card;
        const QByteArray original = SettingsTestCard::DefaultBytes(model, [](ConfigImage& image) {
            image.SetText(WifiSsid, 16, "Tavo1");
            image.SetText(WifiPassword, 16, "0123456789ABCDEF"); // no zero byte
        });
        card.Write(original);
        auto dialog = OpenSettingsDialog(model, 0, card.Drives());
        TemplatePage* page = ShowAdditional(*dialog);
        EXPECT_EQ(page->GetDlgItemText(3452), QStringLiteral("0123456789ABCDEF"));
        MessageBoxRecorder boxes;
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_FALSE(dialog->Saved());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, LoadOwnString(391));
        EXPECT_EQ(card.Read(), original);

        // One character fewer is taken.
        page->SetDlgItemText(3452, QStringLiteral("0123456789ABCDE"));
        // The refusal leaves the dialog open, so the same dialog saves once the password is 15
        // characters, stored with one zero byte.
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_TRUE(dialog->Saved());
        EXPECT_EQ(card.Read().mid(WifiPassword, 16), QByteArray("0123456789ABCDE\0", 16));
    }
}

// On models 2 and 13 Save leaves both fields as the card had them. This includes the 16-byte
// password that 391 refuses on the models that have Wi-Fi.
TEST_F(WifiChecksTest, ModelsWithoutWifiKeepTheCardsFields)
{
    for (int model : { 2, 13 }) {
        SCOPED_TRACE(model);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(model, [](ConfigImage& image) {
            image.SetText(WifiSsid, 16, "ab");
            image.SetText(WifiPassword, 16, "0123456789ABCDEF");
        }));
        auto dialog = OpenSettingsDialog(model, 0, card.Drives());
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_TRUE(dialog->Saved());
        EXPECT_EQ(card.Read().mid(WifiSsid, 16), Field("ab"));
        // The 16-character literal already fills the field, so no padding is needed here.
        EXPECT_EQ(card.Read().mid(WifiPassword, 16), QByteArray("0123456789ABCDEF"));
    }
}

} // namespace
} // namespace wifi_checks_test
