#pragma once
// The newer family's working record of the template-130 dialog, kept beside Mp4ConfigImage.

#include "card/ConfigRecordBase.h"

struct Mp4ConfigRecord : ConfigRecordBase {
    std::uint8_t vehicleType = 0;
    std::uint8_t ldwsSpeed = 0;
    std::uint8_t fcwsSpeed = 0;
    std::uint8_t fvsa = 0;
    std::uint8_t ldwsSensitivity = 0;
    std::uint8_t fcwsSensitivity = 0;
    std::uint8_t fvsaSensitivity = 0;
    std::uint8_t unused403 = 0; // nothing uses it; never filled from the image
    std::uint32_t wdr = 0;
    std::uint32_t parkingRecordMode = 0;
    std::uint32_t nightVision = 0;
    std::uint32_t vibrator = 0;
    std::uint32_t viewingAngle = 0; // the Wi-Fi start mode for model index 12
    std::uint32_t recordingChannels = 0;
    std::uint32_t wifiChannel = 0;
    std::uint32_t lastWord = 0; // copy of offset 496

    template <class F>
    void ForEachField(F&& f)
    {
        ForEachCommonField(f);
        ForEachMp4TailField(f);
    }

protected:
    template <class F>
    void ForEachMp4TailField(F&& f)
    {
        using namespace ConfigField;
        f(Mp4VehicleType, vehicleType);
        f(Mp4LdwsSpeed, ldwsSpeed);
        f(Mp4FcwsSpeed, fcwsSpeed);
        f(Mp4Fvsa, fvsa);
        f(Mp4LdwsSensitivity, ldwsSensitivity);
        f(Mp4FcwsSensitivity, fcwsSensitivity);
        f(Mp4FvsaSensitivity, fvsaSensitivity);
        f(Mp4Wdr, wdr);
        f(Mp4ParkingRecordMode, parkingRecordMode);
        f(Mp4NightVision, nightVision);
        f(Mp4Vibrator, vibrator);
        f(Mp4ViewingAngle, viewingAngle);
        f(Mp4RecordingChannels, recordingChannels);
        f(Mp4WifiChannel, wifiChannel);
        f(Mp4LastWord, lastWord);
    }
};
