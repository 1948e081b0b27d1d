// The two config.bin layouts: header, checksum, model codes and the fields whose width or
// neighbours make them easy to get wrong.

#include "card/AviConfigImage.h"
#include "card/ConfigField.h"
#include "card/ConfigModelCode.h"
#include "card/Mp4ConfigImage.h"
#include "config_golden.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigImage, SizesAndZeroStart)
{
    EXPECT_EQ(AviConfigImage().Size(), 428);
    EXPECT_EQ(AviConfigImage().WordCount(), 107);
    EXPECT_EQ(Mp4ConfigImage().Size(), 500);
    EXPECT_EQ(Mp4ConfigImage().WordCount(), 125);
    EXPECT_EQ(Mp4ConfigImage().Bytes(), QByteArray(500, '\0'));
    EXPECT_EQ(AviConfigImage().Bytes(), QByteArray(428, '\0'));
}

TEST(ConfigImage, FieldsAreLittleEndianAtTheirOffsets)
{
    Mp4ConfigImage image;
    image.SetMagic(0x5726);
    image.SetChecksum(0xBEEF);
    image.SetModelCode(38);
    image.SetU32(ConfigField::CutOffVoltage, 12100);
    image.SetF32(ConfigField::Mp4HeadwayFactor, 1.5f);
    GoldenImage g(500);
    g.U16(0, 0x5726).U16(2, 0xBEEF).U32(4, 38).U32(20, 12100).F32(448, 1.5f);
    EXPECT_EQ(image.Bytes(), g.bytes);
    EXPECT_EQ(image.Bytes().mid(0, 8).toHex(), QByteArray("2657efbe26000000"));
    EXPECT_FLOAT_EQ(image.F32(448), 1.5f);
}

TEST(ConfigImage, AccessOutsideTheImageIsHarmless)
{
    Mp4ConfigImage image;
    image.SetU32(498, 0xFFFFFFFF); // would run two bytes past the end
    image.SetU32(-4, 1);
    image.SetText(490, 16, "0123456789ABCDEF");
    EXPECT_EQ(image.Bytes(), QByteArray(500, '\0'));
    EXPECT_EQ(image.U32(500), 0u);
    EXPECT_EQ(image.U8(500), 0u);
    // A 16-bit read that starts on the last byte reads nothing of it either.
    image.SetU8(499, 0x7F);
    EXPECT_EQ(image.U16(499), 0u);
    EXPECT_EQ(image.U16(-1), 0u);
    image.SetU8(499, 0);
    EXPECT_TRUE(image.Text(496, 16).isEmpty());
    EXPECT_FALSE(image.SetBytes(QByteArray(499, '\1')));
    EXPECT_FALSE(image.SetBytes(QByteArray(501, '\1')));
    EXPECT_EQ(image.Bytes(), QByteArray(500, '\0'));
}

TEST(ConfigImage, ChecksumCoversLowHalvesOfWordsOneOnward)
{
    Mp4ConfigImage image;
    ComputeConfigChecksum(image, 125);
    EXPECT_EQ(image.Checksum(), 0);

    // Words 1..124 = i; XOR of 1..124.
    GoldenImage g(500);
    std::uint16_t expected = 0;
    for (int i = 1; i < 125; ++i) {
        g.U32(4 * i, static_cast<std::uint32_t>(i));
        expected ^= static_cast<std::uint16_t>(i);
    }
    ASSERT_TRUE(image.SetBytes(g.bytes));
    ComputeConfigChecksum(image, 125);
    EXPECT_EQ(image.Checksum(), expected);
    EXPECT_EQ(image.ExpectedChecksum(), expected);

    // High halves and word 0 do not count; the magic is left as it was.
    const std::uint16_t before = image.Checksum();
    image.SetU16(4 * 7 + 2, 0xFFFF);
    image.SetMagic(0x1234);
    ComputeConfigChecksum(image, 125);
    EXPECT_EQ(image.Checksum(), before);
    EXPECT_EQ(image.Magic(), 0x1234);

    // A low half does.
    image.SetU32(4 * 124, 124 ^ 0x0F0F);
    ComputeConfigChecksum(image, 125);
    EXPECT_EQ(image.Checksum(), before ^ 0x0F0F);

    // The 428-byte layout stops at word 106.
    AviConfigImage avi;
    avi.SetU32(4 * 106, 0x0102);
    ComputeConfigChecksum(avi, 107);
    EXPECT_EQ(avi.Checksum(), 0x0102);
    // An old checksum in the image does not feed into the new one.
    avi.SetChecksum(0xFFFF);
    ComputeConfigChecksum(avi, 107);
    EXPECT_EQ(avi.Checksum(), 0x0102);
}

TEST(ConfigImage, ModelCodes)
{
    struct Case {
        int model;
        std::uint32_t code;
    };
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 10, 1 }, { 11, 1 }, { 12, 5 },
        { 13, 1 }, { 14, 1 }, { 15, 32 }, { 16, 34 }, { 17, 38 }, { 18, 35 }, { 19, 1 }, { -1, 1 }, { 99, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigModelCodeFor(c.model), c.code) << "model " << c.model;
}

TEST(ConfigImage, AdasBytesAreSingleBytes)
{
    Mp4ConfigImage image;
    image.SetU8(ConfigField::Mp4Unused403, 0x5A);
    image.SetU8(ConfigField::Mp4LdwsSpeed, 80);
    image.SetU8(ConfigField::Mp4VehicleType, 2);
    EXPECT_EQ(image.U8(ConfigField::Mp4LdwsSpeed), 80);
    EXPECT_EQ(image.U8(ConfigField::Mp4Unused403), 0x5A);
    EXPECT_EQ(image.Raw(396, 8), QByteArray("\x02\x50\0\0\0\0\0\x5A", 8));
}

TEST(ConfigImage, TextFieldsStayInsideTheirWidth)
{
    Mp4ConfigImage image;
    image.SetU32(ConfigField::RearVideoQuality, 2);
    image.SetText(ConfigField::PlateText, ConfigField::PlateTextSize, "12AB3456");
    EXPECT_EQ(image.Raw(256, 8), QByteArray("12AB3456"));
    EXPECT_EQ(image.U32(264), 2u);
    EXPECT_EQ(image.PlateText(), QByteArray("12AB3456")); // no terminator, read with a bound

    image.SetText(ConfigField::WifiSsid, 16, "ABCDEFGHIJKLMNO");
    image.SetText(ConfigField::WifiPassword, 16, "pw345678");
    EXPECT_EQ(image.Raw(356, 16), QByteArray("ABCDEFGHIJKLMNO\0", 16));
    EXPECT_EQ(image.WifiPassword(), QByteArray("pw345678"));

    // A full 16-byte SSID runs into the password only when read without a bound.
    image.SetText(ConfigField::WifiSsid, 16, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(image.WifiSsid(), QByteArray("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(image.WifiPassword(), QByteArray("pw345678"));

    // A shorter text clears what a longer one left behind.
    image.SetText(ConfigField::WifiSsid, 16, "short");
    EXPECT_EQ(image.Raw(356, 16), QByteArray("short").leftJustified(16, '\0'));
}

} // namespace
