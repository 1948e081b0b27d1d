// A radio group's setting is the low half of its 32-bit word: the pages check the radio of
// that half, leave the high half stored, and Save writes the word back as the card had it.

#include "SettingsTestCard.h"

#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QtEndian>

namespace radio_word_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

TEST(RadioWord, TheLowHalfChoosesTheRadioAndTheWordIsSavedAsItWas)
{
    const struct {
        int model;
        PageRole role;
        int offset;
        std::uint32_t word;
        int first;
        int last;
        int checked;
    } cases[] = {
        { 2, PageRole::GpsOrObd, WeeklyAlarm, 0x10003, 3502, 3509, 3505 },
        { 16, PageRole::GpsOrObd, WeeklyAlarm, 0x10003, 3502, 3509, 3505 },
        { 2, PageRole::Additional, AcFrequency, 65537, 3409, 3410, 3410 },
        { 13, PageRole::Additional, AcFrequency, 65537, 3409, 3410, 3410 },
        { 2, PageRole::MotionOrParking, FrontMotionSensitivity, 65538, 4015, 4020, 4017 },
        { 13, PageRole::MotionOrParking, FrontMotionSensitivity, 65538, 4015, 4020, 4017 },
        { 2, PageRole::Audio, Microphone, 65537, 3600, 3603, 3601 },
        { 16, PageRole::Audio, Microphone, 65537, 3600, 3603, 3601 },
        // A low half past the group still checks none.
        { 2, PageRole::Audio, Speaker, 0x20007, 3604, 3607, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " offset " << c.offset);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(c.model, [&](ConfigImage& image) { image.SetU32(c.offset, c.word); }));
        MessageBoxRecorder boxes;
        auto dialog = OpenSettingsDialog(c.model, 0, card.Drives());
        ASSERT_TRUE(dialog->CardImageRead());
        TemplatePage* page = dialog->Page(c.role);
        ASSERT_NE(page, nullptr);
        for (int id = c.first; id <= c.last; ++id)
            EXPECT_EQ(page->IsDlgButtonChecked(id), id == c.checked) << id;
        EXPECT_EQ(dialog->Records().Value(c.offset), c.word);

        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_TRUE(dialog->Saved());
        const QByteArray saved = card.Read();
        ASSERT_EQ(saved.size(), dialog->Store().CurrentImage().Size());
        EXPECT_EQ(qFromLittleEndian<quint32>(saved.constData() + c.offset), c.word);
    }
}

} // namespace
} // namespace radio_word_test
