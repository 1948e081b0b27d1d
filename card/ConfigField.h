#pragma once
// Byte offsets of the fields of config.bin. Offsets 0-392 are the same in both layouts; from
// 396 on the older (428-byte, "Avi") and newer (500-byte, "Mp4") layouts differ. Every field
// is a little-endian u32 unless its comment says otherwise.

namespace ConfigField {

enum Offset : int {
    Magic = 0, // u16, CONFIG_MAGIC
    Checksum = 2, // u16
    ModelCode = 4,
    ShareNormal = 8,
    ShareEvent = 12,
    ShareMotion = 16,
    CutOffVoltage = 20,
    ExternalPower = 24,
    CutOffTimer = 28,
    Reserved32 = 32,
    Reserved36 = 36,
    Reserved40 = 40,
    Reserved44 = 44,
    Microphone = 48,
    Speaker = 52,
    Reserved56 = 56,
    FrontVideoQuality = 60,
    Reserved64 = 64,
    FrontBrightness = 68,
    Reserved72 = 72,
    Reserved76 = 76,
    Reserved80 = 80,
    Reserved84 = 84,
    DrivingImpactX = 88,
    DrivingImpactY = 92,
    DrivingImpactZ = 96,
    ParkingStandbyTime = 100,
    ParkingImpactX = 104,
    ParkingImpactY = 108,
    ParkingImpactZ = 112,
    FrontMotionSensitivity = 116,
    RearMotionSensitivity = 120,
    FrontMotionArea = 124,
    Reserved128 = 128,
    Reserved132 = 132,
    Reserved136 = 136,
    Reserved140 = 140,
    Reserved144 = 144,
    Reserved148 = 148,
    SpeedDisplay = 152,
    PlatePresent = 156,
    PlateNumber = 160,
    SpeedUnit = 164,
    TimeZone = 168,
    SummerTime = 172,
    WeeklyAlarm = 176,
    Reserved180 = 180,
    Reserved184 = 184,
    Reserved188 = 188,
    Reserved192 = 192,
    GSensor = 196,
    Reserved200 = 200,
    Reserved204 = 204,
    HourlyAlarm = 208,
    SafeDrivingAssistant = 212,
    EcoDriveThreshold = 216,
    UnecoDriveThreshold = 220,
    DrivingInfoSaving = 224,
    EcoDrive = 228,
    Reserved232 = 232,
    NightExposure = 236,
    ParkingGps = 240,
    VoiceLanguage = 244,
    FrontSecurityLed = 248, // 0 enabled, 1 disabled
    AcFrequency = 252,
    PlateText = 256, // 8 bytes of text
    RearVideoQuality = 264,
    RearBrightness = 268,
    Reserved272 = 272,
    LcdAutoOff = 276,
    LcdBrightness = 280,
    LcdScreenSaver = 284,
    ParkingRearCamera = 288,
    Reserved292 = 292,
    Reserved296 = 296,
    Reserved300 = 300,
    RearMirror = 304,
    ParkingNotice = 308,
    Reserved312 = 312,
    Reserved316 = 316,
    RearMotionArea = 320,
    RearSecurityLed = 324, // 0 enabled, 1 disabled
    Reserved328 = 328,
    PipPosition = 332,
    Reserved336 = 336,
    LcdNightBrightness = 340,
    Reserved344 = 344,
    FrontCplTinting = 348,
    RearTinting = 352,
    WifiSsid = 356, // 16 bytes of text
    WifiPassword = 372, // 16 bytes of text
    CableVoltageLoss = 388,
    AutoFormat = 392,

    // Older layout, 428 bytes.
    AviWifiChannel = 396,
    AviReserved400 = 400,
    AviExternalValue = 404,
    AviNightIrFilter = 408,
    AviPreEvent = 412,
    AviReserved416 = 416,
    AviReserved420 = 420,
    AviLastWord = 424,

    // Newer layout, 500 bytes.
    Mp4VehicleType = 396, // u8
    Mp4LdwsSpeed = 397, // u8
    Mp4FcwsSpeed = 398, // u8
    Mp4Fvsa = 399, // u8
    Mp4LdwsSensitivity = 400, // u8
    Mp4FcwsSensitivity = 401, // u8
    Mp4FvsaSensitivity = 402, // u8
    Mp4Unused403 = 403, // u8, never written
    Mp4Wdr = 404,
    Mp4ParkingRecordMode = 408,
    Mp4NightVision = 412,
    Mp4WifiChannel = 416,
    Mp4Vibrator = 420,
    Mp4ViewingAngle = 424, // the Wi-Fi start mode for model index 12
    Mp4RecordingChannels = 428,
    Mp4LeftVehicleWidth = 432, // f32
    Mp4RightVehicleWidth = 436, // f32
    Mp4LaneWidth = 440,
    Mp4UfcwsSensitivity = 444,
    Mp4HeadwayFactor = 448, // f32
    Mp4HeadwaySafeDistance = 452, // f32
    Mp4MountingHeight = 456, // f32
    Mp4WifiStartMode = 460,
    Mp4RearSecurityLedK270X = 464, // 1 enabled, 0 disabled
    Mp4Reserved468 = 468, // 28 bytes
    Mp4LastWord = 496,
};

constexpr int PlateTextSize = 8;
constexpr int WifiTextSize = 16;
constexpr int Mp4Reserved468Size = 28;

} // namespace ConfigField
