// The generic writer behind every page binding: the record's counterpart and the image, at the
// record field's width; fields the record lacks reach the image only.

#include "settings/pages/SettingsPage.h"

#include "card/ConfigField.h"

#include <gtest/gtest.h>

namespace record_view_test {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

TEST(RecordView, WritesRecordAndImageAtTheFieldsWidth)
{
    ConfigCardStore store(ModelK280, LanguageEnglish, "12345678");
    store.ResetImage(false);
    store.ResetRecord(false);
    auto view = MakeRecordView(store);

    // A one-byte field: its neighbours keep their bytes.
    store.mp4ConfigImage.SetU8(Mp4FcwsSpeed, 0x5A);
    view->SetValue(Mp4LdwsSpeed, 0x1234);
    EXPECT_EQ(store.mp4ConfigImage.U8(Mp4LdwsSpeed), 0x34);
    EXPECT_EQ(store.mp4ConfigImage.U8(Mp4FcwsSpeed), 0x5A);
    EXPECT_EQ(store.mp4ConfigRecord.ldwsSpeed, 0x34);
    EXPECT_EQ(view->Value(Mp4LdwsSpeed), 0x34u);

    view->SetValue(RearSecurityLed, 1);
    EXPECT_EQ(store.mp4ConfigRecord.rearSecurityLed, 1u);
    EXPECT_EQ(store.mp4ConfigImage.U32(RearSecurityLed), 1u);

    // The template-130 record has no vehicle geometry: the image alone takes it.
    view->SetFloatValue(Mp4LeftVehicleWidth, 1.25f);
    EXPECT_FLOAT_EQ(store.mp4ConfigImage.F32(Mp4LeftVehicleWidth), 1.25f);
    EXPECT_FLOAT_EQ(view->FloatValue(Mp4LeftVehicleWidth), 1.25f);

    view->SetTextValue(PlateText, PlateTextSize, "12AB");
    EXPECT_EQ(store.mp4ConfigImage.PlateText(), QByteArray("12AB"));
    EXPECT_EQ(QByteArray(store.mp4ConfigRecord.plateText.data()), QByteArray("12AB"));
}

TEST(RecordView, TheTemplate137RecordHoldsTheGeometry)
{
    ConfigCardStore store(ModelK270Mark2, LanguageEnglish, "12345678");
    auto view = MakeRecordView(store);
    view->SetFloatValue(Mp4MountingHeight, 1.3f);
    EXPECT_FLOAT_EQ(store.mp4ConfigRecordV2.mountingHeight, 1.3f);
    EXPECT_FLOAT_EQ(store.mp4ConfigImage.F32(Mp4MountingHeight), 1.3f);
    view->SetValue(Mp4RearSecurityLedK270X, 1);
    EXPECT_EQ(store.mp4ConfigRecordV2.rearSecurityLedK270X, 1u);
    EXPECT_EQ(store.mp4ConfigImage.U32(Mp4RearSecurityLedK270X), 1u);
}

} // namespace record_view_test
