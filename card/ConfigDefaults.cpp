/*
 * Builds the factory defaults of the older (Avi) and newer (Mp4) config images and of their
 * working records. WriteCommonDefaults fills the offsets both layouts share, and WriteAviDefaults
 * or WriteMp4Defaults adds each layout's tail; every value passes through a DefaultsWriter. An
 * image reset writes straight into the caller's image and skips kept fields. A record reset writes
 * every default into a scratch image, which marks each byte written. It then copies only the
 * fields that start at a marked byte, so records and images take their numbers from the same
 * routines.
 */
#include "card/ConfigDefaults.h"

#include "card/ConfigConversion.h"
#include "card/ConfigModelCode.h"

#include <bitset>

using namespace ConfigField;

namespace {

enum class Family { Older, Newer };

// The fields a reset with keepUserValues leaves alone; the offset must be a field's first byte.
// For example, TimeZone is kept for the newer family but is reset for the older one.
bool IsKeptField(Family family, ConfigDialogKind kind, int offset)
{
    switch (offset) {
    case ShareNormal:
    case ShareEvent:
    case ShareMotion:
    case SummerTime:
    case VoiceLanguage:
        return true;
    case FrontVideoQuality:
    case TimeZone:
        return family == Family::Newer;
    case RearVideoQuality:
        // Only the four-model dialog keeps the rear quality; the other newer recorders get theirs back.
        return family == Family::Newer && kind == ConfigDialogKind::Template137;
    default:
        return false;
    }
}

// Writes defaults into an image, skipping the kept fields, and remembers which bytes it wrote
// so that the record routines can take exactly those values and nothing else.
class DefaultsWriter {
public:
    // keepUserValues only stops writes here; the record resets build their writer with false and
    // decide what to keep afterwards.
    DefaultsWriter(ConfigImage& image, Family family, ConfigDialogKind kind, bool keepUserValues)
        : m_image(image), m_family(family), m_kind(kind), m_keep(keepUserValues)
    {
    }

    void U32(int offset, std::uint32_t value)
    {
        if (Writes(offset, 4))
            m_image.SetU32(offset, value);
    }
    void U16(int offset, std::uint16_t value)
    {
        if (Writes(offset, 2))
            m_image.SetU16(offset, value);
    }
    void U8(int offset, std::uint8_t value)
    {
        if (Writes(offset, 1))
            m_image.SetU8(offset, value);
    }
    void F32(int offset, float value)
    {
        if (Writes(offset, 4))
            m_image.SetF32(offset, value);
    }
    void Text(int offset, int width, const QByteArray& text)
    {
        if (Writes(offset, width))
            m_image.SetText(offset, width, text);
    }
    void Zero(int offset, int width)
    {
        if (Writes(offset, width))
            m_image.Fill(offset, width, 0);
    }
    // True when a write covered this byte; callers pass a field's first offset, and offsets
    // outside the bitset give false.
    bool Wrote(int offset) const { return offset >= 0 && offset < int(m_written.size()) && m_written.test(offset); }

private:
    // The keep test looks only at the write's start offset, while the marking covers every byte of
    // the width, clipped to the bitset. A skipped write marks nothing, so Wrote stays false for a
    // kept field.
    bool Writes(int offset, int width)
    {
        if (m_keep && IsKeptField(m_family, m_kind, offset))
            return false;
        for (int i = qMax(offset, 0); i < offset + width && i < int(m_written.size()); ++i)
            m_written.set(i);
        return true;
    }

    ConfigImage& m_image;
    Family m_family;
    ConfigDialogKind m_kind;
    bool m_keep;
    // One bit per byte, sized by the newer image, which is the larger layout, so it also covers
    // the older one.
    std::bitset<Mp4ConfigImage::kSize> m_written;
};

using Model = RecorderModelInfo;

// Offsets 0-392, the part both layouts share.
void WriteCommonDefaults(DefaultsWriter& w, const ConfigDefaultsInput& in, Family family)
{
    const RecorderModel m = in.model;
    const bool newer = family == Family::Newer;
    // Template 137 counts only for the newer family, so an older image never takes the t137
    // values.
    const bool t137 = newer && in.kind == ConfigDialogKind::Template137;
    // Traced for quality: a newer, template 130 model with fineQualityDefaults gets 2. A template
    // 137 model or any older image gets 1.
    const bool fineQuality = ModelHas(m, &Model::fineQualityDefaults);

    w.U16(Magic, CONFIG_MAGIC); // the checksum beside it is Save's business
    w.U32(ModelCode, ConfigModelCodeFor(m));

    // With bigEvent the shares are 70/10/20; otherwise they are 70/1/30.
    const bool bigEvent = t137 || (newer && ModelHas(m, &Model::largeEventShare));
    w.U32(ShareNormal, 70);
    w.U32(ShareEvent, bigEvent ? 10 : 1);
    w.U32(ShareMotion, bigEvent ? 20 : 30);
    w.U32(CutOffVoltage, 12100);
    w.U32(ExternalPower, 0);
    w.U32(CutOffTimer, 0);
    w.U32(Reserved32, 3);
    w.U32(Reserved36, 0);
    w.U32(Reserved40, 1);
    w.U32(Reserved44, 1);
    w.U32(Microphone, 3);
    w.U32(Speaker, 2);
    w.U32(Reserved56, 0);
    w.U32(FrontVideoQuality, (newer && !t137 && fineQuality) ? 2 : 1);
    w.U32(Reserved64, 0);
    w.U32(FrontBrightness, 2);
    w.U32(Reserved72, newer ? 2 : 128);
    w.U32(Reserved76, 128);
    w.U32(Reserved80, 2);
    w.U32(Reserved84, 2);
    w.U32(DrivingImpactX, ModelHas(m, &Model::laterGeneration) ? 45 : 50);
    w.U32(DrivingImpactY, 45);
    w.U32(DrivingImpactZ, 45);
    w.U32(ParkingStandbyTime, 10);
    w.U32(ParkingImpactX, 8);
    w.U32(ParkingImpactY, 8);
    w.U32(ParkingImpactZ, 8);
    w.U32(FrontMotionSensitivity, 3);
    w.U32(RearMotionSensitivity, 3);
    w.U32(FrontMotionArea, 96);
    w.U32(Reserved128, 97);
    w.U32(Reserved132, 3600);
    w.U32(Reserved136, 92);
    w.U32(Reserved140, 60);
    w.U32(Reserved144, 0);
    w.U32(Reserved148, 0);
    w.U32(SpeedDisplay, 1);
    w.U32(PlatePresent, 0);
    w.U32(PlateNumber, 0);
    // Mph applies only to a newer, non-137 model with the mphForEnglish flag whose UI language is
    // English; every other case writes 0.
    const bool mph = newer && !t137 && in.language == LanguageEnglish && ModelHas(m, &Model::mphForEnglish);
    w.U32(SpeedUnit, mph ? 1 : 0);
    if (newer) // the older family's GPS and OBD pages fill the time zone themselves
        w.U32(TimeZone, 28);
    w.U32(SummerTime, 0);
    w.U32(WeeklyAlarm, 0);
    w.U32(Reserved180, 1);
    w.U32(Reserved184, 1);
    w.U32(Reserved188, 1);
    w.U32(Reserved192, 0);
    w.U32(GSensor, 1);
    w.U32(Reserved200, 1);
    w.U32(Reserved204, 1);
    w.U32(HourlyAlarm, 1);
    w.U32(SafeDrivingAssistant, 1);
    w.U32(EcoDriveThreshold, 60);
    w.U32(UnecoDriveThreshold, 20);
    w.U32(DrivingInfoSaving, 1);
    w.U32(EcoDrive, 176);
    w.U32(Reserved232, 3000);
    w.U32(NightExposure, 1);
    w.U32(ParkingGps, 0);
    // The older image always stores 0 here, whatever the UI language.
    w.U32(VoiceLanguage, newer ? DefaultVoiceLanguage(in.language) : 0);
    w.U32(FrontSecurityLed, 0);
    w.U32(AcFrequency, 0);
    w.Text(PlateText, PlateTextSize, "Tavo");
    w.U32(RearVideoQuality, (newer && !t137 && fineQuality) ? 2 : 1);
    w.U32(RearBrightness, 2);
    w.U32(Reserved272, 2);
    w.U32(LcdAutoOff, 2);
    w.U32(LcdBrightness, 2);
    w.U32(LcdScreenSaver, 0);
    w.U32(ParkingRearCamera, 0);
    w.U32(Reserved292, 1);
    w.U32(Reserved296, 98);
    w.U32(Reserved300, 1);
    w.U32(RearMirror, 0);
    w.U32(ParkingNotice, 1);
    w.U32(Reserved312, 0);
    w.U32(Reserved316, 0);
    w.U32(RearMotionArea, 96);
    w.U32(RearSecurityLed, 0);
    w.U32(Reserved328, 1);
    w.U32(PipPosition, 0);
    w.U32(Reserved336, 0);
    w.U32(LcdNightBrightness, 1);
    w.U32(Reserved344, 0);
    w.U32(FrontCplTinting, 0);
    w.U32(RearTinting, 0);
    w.Text(WifiSsid, WifiTextSize, newer ? "TavoA" : "TavoD");
    // SetText cuts a password longer than WifiTextSize bytes and zero-pads a shorter one.
    w.Text(WifiPassword, WifiTextSize, in.wifiPassword);
    w.U32(CableVoltageLoss, 4);
    w.U32(AutoFormat, newer ? 2 : 0);
}

void WriteAviDefaults(DefaultsWriter& w, const ConfigDefaultsInput& in)
{
    WriteCommonDefaults(w, in, Family::Older);
    // Clears the seven words 396 to 420 before the last word is set.
    for (int offset = AviWifiChannel; offset < AviLastWord; offset += 4)
        w.U32(offset, 0);
    w.U32(AviLastWord, 1);
}

void WriteMp4Defaults(DefaultsWriter& w, const ConfigDefaultsInput& in)
{
    WriteCommonDefaults(w, in, Family::Newer);
    const RecorderModel m = in.model;
    if (in.kind == ConfigDialogKind::Template137) {
        w.U8(Mp4VehicleType, 3);
        w.U8(Mp4LdwsSpeed, 0);
        w.U8(Mp4FcwsSpeed, 0);
        w.U8(Mp4Fvsa, 0);
        w.U8(Mp4LdwsSensitivity, 10);
        w.U8(Mp4FcwsSensitivity, 6);
        w.U8(Mp4FvsaSensitivity, 1);
        w.U32(Mp4Wdr, 1);
        w.U32(Mp4ParkingRecordMode, 0);
        w.U32(Mp4NightVision, 0);
        w.U32(Mp4WifiChannel, 0);
        w.U32(Mp4Vibrator, ModelHas(m, &Model::vibratorOff) ? 0 : 1);
        w.U32(Mp4ViewingAngle, 0);
        w.U32(Mp4RecordingChannels, 0);
        // The 64 bytes 432 to 495 are zeroed before the floats, since zeroing after them would
        // wipe them. This also marks every byte in the range, so the record copy takes each field
        // there.
        w.Zero(Mp4LeftVehicleWidth, Mp4LastWord - Mp4LeftVehicleWidth);
        w.F32(Mp4LeftVehicleWidth, 1.0f);
        w.F32(Mp4RightVehicleWidth, 1.0f);
        w.U32(Mp4LaneWidth, 4);
        w.U32(Mp4UfcwsSensitivity, 4);
        w.F32(Mp4HeadwayFactor, 1.5f);
        w.F32(Mp4HeadwaySafeDistance, 1.25f);
        w.F32(Mp4MountingHeight, 1.35f);
        w.U32(Mp4WifiStartMode, 0);
        w.U32(Mp4RearSecurityLedK270X, 0);
    } else {
        const bool from12 = ModelHas(m, &Model::laterGeneration);
        w.U8(Mp4VehicleType, 0);
        w.U8(Mp4LdwsSpeed, from12 ? 0 : 50);
        w.U8(Mp4FcwsSpeed, from12 ? 0 : 30);
        w.U8(Mp4Fvsa, from12 ? 0 : 1);
        w.U8(Mp4LdwsSensitivity, 2);
        w.U8(Mp4FcwsSensitivity, 2);
        w.U8(Mp4FvsaSensitivity, ModelHas(m, &Model::fineQualityDefaults) ? 1 : 2);
        w.U32(Mp4Wdr, 1);
        w.U32(Mp4ParkingRecordMode, 0);
        w.U32(Mp4NightVision, from12 ? 0 : 1);
        w.U32(Mp4WifiChannel, 0);
        // Without strongVibrator, Mp4Vibrator is never written. A direct image reset then leaves
        // its old value, and a record reset leaves the record's value, because Wrote stays false.
        if (ModelHas(m, &Model::strongVibrator))
            w.U32(Mp4Vibrator, 2);
        // The same applies here: models without channelDefaults keep whatever ViewingAngle and
        // RecordingChannels held before.
        if (ModelHas(m, &Model::channelDefaults)) {
            w.U32(Mp4ViewingAngle, 0);
            w.U32(Mp4RecordingChannels, 0);
        }
        w.Zero(Mp4LeftVehicleWidth, Mp4LastWord - Mp4LeftVehicleWidth);
    }
    w.U32(Mp4LastWord, 1);
}

// The record takes the value of every field the image routine writes, except those `kept`
// says to leave; each text field is cleared before its copy.
template <class Record, class Kept>
void CopyWrittenDefaults(Record& record, const ConfigImage& defaults, const DefaultsWriter& w, Kept&& kept)
{
    // Only a field whose first byte was written is loaded, so a field that was never written keeps
    // the record's current value.
    record.ForEachField([&](int offset, auto& field) {
        if (w.Wrote(offset) && !kept(offset))
            LoadConfigField(defaults, offset, field);
    });
    // These record-only levels are set on every reset, even with keepUserValues.
    record.drivingImpactLevel = 2;
    record.parkingImpactLevel = 4;
}

template <class Record>
void ResetMp4Record(Record& record, const ConfigDefaultsInput& input, bool keepUserValues)
{
    Mp4ConfigImage defaults;
    // The writer is built with keep false so that the scratch image holds every default. The
    // lambda below then applies the same IsKeptField rule that a kept image reset uses.
    DefaultsWriter w(defaults, Family::Newer, input.kind, false);
    WriteMp4Defaults(w, input);
    CopyWrittenDefaults(record, defaults, w,
        [&](int offset) { return keepUserValues && IsKeptField(Family::Newer, input.kind, offset); });
    record.reserved72 = 128; // the record's copy differs from the image's 2
}

} // namespace

ConfigDialogKind ConfigDialogKindFor(RecorderModel model)
{
    const RecorderModelInfo* info = FindRecorderModel(model);
    // A model with no table entry falls back to the template 130 dialog.
    return info ? info->settingsDialog : ConfigDialogKind::Template130;
}

std::uint32_t DefaultVoiceLanguage(UiLanguage language)
{
    switch (language) {
    case LanguageKorean: return 0;
    case LanguageChinese: return 5;
    default: return 1;
    }
}

void ResetAviConfigImage(AviConfigImage& image, const ConfigDefaultsInput& input, bool keepUserValues)
{
    // The caller's image is changed in place; bytes that no routine writes, such as the checksum
    // and the older TimeZone, keep their previous content.
    DefaultsWriter w(image, Family::Older, input.kind, keepUserValues);
    WriteAviDefaults(w, input);
}

void ResetAviConfigRecord(AviConfigRecord& record, const ConfigDefaultsInput& input, bool keepUserValues)
{
    // A fresh scratch image, so that the copied values depend only on the input.
    AviConfigImage defaults;
    DefaultsWriter w(defaults, Family::Older, input.kind, false);
    WriteAviDefaults(w, input);
    // The older record keeps only the shares; its summer time and voice language are reset.
    CopyWrittenDefaults(record, defaults, w, [&](int offset) {
        return keepUserValues && (offset == ShareNormal || offset == ShareEvent || offset == ShareMotion);
    });
}

void ResetMp4ConfigImage(Mp4ConfigImage& image, const ConfigDefaultsInput& input, bool keepUserValues)
{
    DefaultsWriter w(image, Family::Newer, input.kind, keepUserValues);
    WriteMp4Defaults(w, input);
}

void ResetMp4ConfigRecord(Mp4ConfigRecord& record, const ConfigDefaultsInput& input, bool keepUserValues)
{
    ResetMp4Record(record, input, keepUserValues);
}

void ResetMp4ConfigRecord(Mp4ConfigRecordV2& record, const ConfigDefaultsInput& input, bool keepUserValues)
{
    ResetMp4Record(record, input, keepUserValues);
    // Overrides the copied value with the model's fine-quality choice, even for template 137
    // (where the image default is 1), and only when user values are dropped.
    if (!keepUserValues)
        record.rearVideoQuality = ModelHas(input.model, &Model::fineQualityDefaults) ? 2 : 1;
}
