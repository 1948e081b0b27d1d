/*
 * Gathers one record's settings as plain members and pairs each image-backed member with its
 * ConfigField offset through one visitor. The visitor passes every member by non-const reference,
 * so one walk can fill the record from an image or write it back. The callable must therefore
 * accept std::uint32_t& as well as the std::array<char, N>& shapes that the plate and Wi-Fi texts
 * use. The two impact levels are not visited, so any copy made by offset leaves them untouched,
 * and they need their own handling wherever a record is filled or compared.
 */
#pragma once
// What the three working records share: the two impact levels that the image lacks, the model
// code and one field for every image field from offset 8 to 392, with the image's widths.
// Every field starts at zero. ForEachCommonField names each field with its image offset, so
// that conversions and defaults move values by offset without a hand-written list per record.

#include "card/ConfigField.h"

#include <array>
#include <cstdint>

// Typed std::int32_t like drivingImpactLevel and parkingImpactLevel, so a level field compares
// with ImpactLevelCustomize without a cast; only the custom level has a name here.
enum ImpactLevel : std::int32_t {
    ImpactLevelCustomize = 5, // 0-4 are the five presets, "1(Insensitive)" to "5(Sensitive)"
};

// An aggregate with default member initialisers, so a default-constructed or value-initialised
// record is all zeros and its char arrays are all NUL bytes.
struct ConfigRecordBase {
    // Held only in the record: ForEachCommonField never passes either level, so a copy by offset
    // keeps whatever level the record already had.
    std::int32_t drivingImpactLevel = 0;
    std::int32_t parkingImpactLevel = 0;
    // Visited first by ForEachCommonField, ahead of the settings that start at offset 8.
    std::uint32_t modelCode = 0;

    // From here the declaration order follows the image, four bytes per std::uint32_t field, and
    // each reservedNN name carries its offset; e.g. shareNormal 8, shareEvent 12, shareMotion 16,
    // cutOffVoltage 20, externalPower 24 and cutOffTimer 28 run up to reserved32 at 32.
    std::uint32_t shareNormal = 0;
    std::uint32_t shareEvent = 0;
    std::uint32_t shareMotion = 0;
    std::uint32_t cutOffVoltage = 0;
    std::uint32_t externalPower = 0;
    std::uint32_t cutOffTimer = 0;
    std::uint32_t reserved32 = 0;
    std::uint32_t reserved36 = 0;
    std::uint32_t reserved40 = 0;
    std::uint32_t reserved44 = 0;
    std::uint32_t microphone = 0;
    std::uint32_t speaker = 0;
    std::uint32_t reserved56 = 0;
    std::uint32_t frontVideoQuality = 0;
    std::uint32_t reserved64 = 0;
    std::uint32_t frontBrightness = 0;
    std::uint32_t reserved72 = 0;
    std::uint32_t reserved76 = 0;
    std::uint32_t reserved80 = 0;
    std::uint32_t reserved84 = 0;
    std::uint32_t drivingImpactX = 0;
    std::uint32_t drivingImpactY = 0;
    std::uint32_t drivingImpactZ = 0;
    std::uint32_t parkingStandbyTime = 0;
    std::uint32_t parkingImpactX = 0;
    std::uint32_t parkingImpactY = 0;
    std::uint32_t parkingImpactZ = 0;
    std::uint32_t frontMotionSensitivity = 0;
    std::uint32_t rearMotionSensitivity = 0;
    // Offset 124 by the same count: drivingImpactX starts at 88 after reserved84, and nine
    // four-byte fields later comes 124. Only its low 12 bits are meaningful when Save writes it.
    std::uint32_t frontMotionArea = 0;
    std::uint32_t reserved128 = 0;
    std::uint32_t reserved132 = 0;
    std::uint32_t reserved136 = 0;
    std::uint32_t reserved140 = 0;
    std::uint32_t reserved144 = 0;
    std::uint32_t reserved148 = 0;
    std::uint32_t speedDisplay = 0;
    // At 156, between speedDisplay at 152 and plateNumber at 160, so the plate flag sits just
    // ahead of the numeric plate.
    std::uint32_t platePresent = 0;
    std::uint32_t plateNumber = 0;
    std::uint32_t speedUnit = 0;
    std::uint32_t timeZone = 0;
    std::uint32_t summerTime = 0;
    std::uint32_t weeklyAlarm = 0;
    std::uint32_t reserved180 = 0;
    std::uint32_t reserved184 = 0;
    std::uint32_t reserved188 = 0;
    std::uint32_t reserved192 = 0;
    std::uint32_t gSensor = 0;
    std::uint32_t reserved200 = 0;
    std::uint32_t reserved204 = 0;
    std::uint32_t hourlyAlarm = 0;
    std::uint32_t safeDrivingAssistant = 0;
    std::uint32_t ecoDriveThreshold = 0;
    std::uint32_t unecoDriveThreshold = 0;
    std::uint32_t drivingInfoSaving = 0;
    std::uint32_t ecoDrive = 0;
    std::uint32_t reserved232 = 0;
    std::uint32_t nightExposure = 0;
    std::uint32_t parkingGps = 0;
    std::uint32_t voiceLanguage = 0;
    std::uint32_t frontSecurityLed = 0;
    std::uint32_t acFrequency = 0;
    // A fixed byte run rather than a string: it sits between acFrequency (252) and
    // rearVideoQuality (264), which leaves 8 bytes. {} zero-fills it, and a text that uses every
    // byte has no terminator inside the array.
    std::array<char, ConfigField::PlateTextSize> plateText {};
    std::uint32_t rearVideoQuality = 0;
    std::uint32_t rearBrightness = 0;
    std::uint32_t reserved272 = 0;
    std::uint32_t lcdAutoOff = 0;
    std::uint32_t lcdBrightness = 0;
    std::uint32_t lcdScreenSaver = 0;
    std::uint32_t parkingRearCamera = 0;
    std::uint32_t reserved292 = 0;
    std::uint32_t reserved296 = 0;
    std::uint32_t reserved300 = 0;
    std::uint32_t rearMirror = 0;
    std::uint32_t parkingNotice = 0;
    std::uint32_t reserved312 = 0;
    std::uint32_t reserved316 = 0;
    // Offset 320, the rear counterpart of frontMotionArea; it is masked to 12 bits in the same
    // way.
    std::uint32_t rearMotionArea = 0;
    std::uint32_t rearSecurityLed = 0;
    std::uint32_t reserved328 = 0;
    std::uint32_t pipPosition = 0;
    std::uint32_t reserved336 = 0;
    std::uint32_t lcdNightBrightness = 0;
    std::uint32_t reserved344 = 0;
    std::uint32_t frontCplTinting = 0;
    std::uint32_t rearTinting = 0;
    // Like plateText, a raw byte run of ConfigField::WifiTextSize bytes with no terminator
    // guaranteed once it is full; wifiPassword follows it directly in the image.
    std::array<char, ConfigField::WifiTextSize> wifiSsid {};
    std::array<char, ConfigField::WifiTextSize> wifiPassword {};
    std::uint32_t cableVoltageLoss = 0;
    std::uint32_t autoFormat = 0;

    // f(offset, field) for the model code and every field of offsets 8-392, in image order.
    template <class F>
    void ForEachCommonField(F&& f)
    {
        using namespace ConfigField;
        // The calls follow the image order, so a callback that appends or streams bytes as it goes
        // produces the layout without sorting. A member added to the struct but not listed here is
        // skipped by every copy made by offset.
        f(ModelCode, modelCode);
        f(ShareNormal, shareNormal);
        f(ShareEvent, shareEvent);
        f(ShareMotion, shareMotion);
        f(CutOffVoltage, cutOffVoltage);
        f(ExternalPower, externalPower);
        f(CutOffTimer, cutOffTimer);
        f(Reserved32, reserved32);
        f(Reserved36, reserved36);
        f(Reserved40, reserved40);
        f(Reserved44, reserved44);
        f(Microphone, microphone);
        f(Speaker, speaker);
        f(Reserved56, reserved56);
        f(FrontVideoQuality, frontVideoQuality);
        f(Reserved64, reserved64);
        f(FrontBrightness, frontBrightness);
        f(Reserved72, reserved72);
        f(Reserved76, reserved76);
        f(Reserved80, reserved80);
        f(Reserved84, reserved84);
        f(DrivingImpactX, drivingImpactX);
        f(DrivingImpactY, drivingImpactY);
        f(DrivingImpactZ, drivingImpactZ);
        f(ParkingStandbyTime, parkingStandbyTime);
        f(ParkingImpactX, parkingImpactX);
        f(ParkingImpactY, parkingImpactY);
        f(ParkingImpactZ, parkingImpactZ);
        f(FrontMotionSensitivity, frontMotionSensitivity);
        f(RearMotionSensitivity, rearMotionSensitivity);
        f(FrontMotionArea, frontMotionArea);
        f(Reserved128, reserved128);
        f(Reserved132, reserved132);
        f(Reserved136, reserved136);
        f(Reserved140, reserved140);
        f(Reserved144, reserved144);
        f(Reserved148, reserved148);
        f(SpeedDisplay, speedDisplay);
        f(PlatePresent, platePresent);
        f(PlateNumber, plateNumber);
        f(ConfigField::SpeedUnit, speedUnit); // named in full: ::SpeedUnit is the unit type
        f(TimeZone, timeZone);
        f(SummerTime, summerTime);
        f(WeeklyAlarm, weeklyAlarm);
        f(Reserved180, reserved180);
        f(Reserved184, reserved184);
        f(Reserved188, reserved188);
        f(Reserved192, reserved192);
        f(GSensor, gSensor);
        f(Reserved200, reserved200);
        f(Reserved204, reserved204);
        f(HourlyAlarm, hourlyAlarm);
        f(SafeDrivingAssistant, safeDrivingAssistant);
        f(EcoDriveThreshold, ecoDriveThreshold);
        f(UnecoDriveThreshold, unecoDriveThreshold);
        f(DrivingInfoSaving, drivingInfoSaving);
        f(EcoDrive, ecoDrive);
        f(Reserved232, reserved232);
        f(NightExposure, nightExposure);
        f(ParkingGps, parkingGps);
        f(VoiceLanguage, voiceLanguage);
        f(FrontSecurityLed, frontSecurityLed);
        f(AcFrequency, acFrequency);
        // The whole array is passed, so the callback learns its width from the type and copies
        // PlateTextSize bytes rather than four.
        f(PlateText, plateText);
        f(RearVideoQuality, rearVideoQuality);
        f(RearBrightness, rearBrightness);
        f(Reserved272, reserved272);
        f(LcdAutoOff, lcdAutoOff);
        f(LcdBrightness, lcdBrightness);
        f(LcdScreenSaver, lcdScreenSaver);
        f(ParkingRearCamera, parkingRearCamera);
        f(Reserved292, reserved292);
        f(Reserved296, reserved296);
        f(Reserved300, reserved300);
        f(RearMirror, rearMirror);
        f(ParkingNotice, parkingNotice);
        f(Reserved312, reserved312);
        f(Reserved316, reserved316);
        f(RearMotionArea, rearMotionArea);
        f(RearSecurityLed, rearSecurityLed);
        f(Reserved328, reserved328);
        f(PipPosition, pipPosition);
        f(Reserved336, reserved336);
        f(LcdNightBrightness, lcdNightBrightness);
        f(Reserved344, reserved344);
        f(FrontCplTinting, frontCplTinting);
        f(RearTinting, rearTinting);
        // Both Wi-Fi texts are passed as arrays, so their width reaches the callback through the
        // type, just as the plate's does.
        f(WifiSsid, wifiSsid);
        f(WifiPassword, wifiPassword);
        f(CableVoltageLoss, cableVoltageLoss);
        // autoFormat is the last call and the highest offset visited, which closes the range that
        // ends at 392.
        f(AutoFormat, autoFormat);
    }
};
