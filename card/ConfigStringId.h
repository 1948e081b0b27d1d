#pragma once
// Ids of the texts that the config.bin checks and the save report; the Device Settings dialog
// loads and shows them (239 and 317 from the UI text table for the driving thresholds and the
// shares, every other one from the program's own string table).

enum ConfigStringId : int {
    ConfigStringNone = 0,
    ConfigStringImpactRange = 239, // "G-Sensor value has exceeded effective range.(%.2f-%.2f)"
    ConfigStringInvalidPlate = 240,
    ConfigStringWriteProtected = 312,
    ConfigStringShareMinimum = 317, // "Each recording mode must be set to minimum %d%% or more."
    ConfigStringSsidTooShort = 362,
    ConfigStringPasswordTooShort = 363,
    ConfigStringSsidInvalid = 364,
    ConfigStringPasswordInvalid = 365,
    ConfigStringSsidTooLong = 390,
    ConfigStringPasswordTooLong = 391,
};
