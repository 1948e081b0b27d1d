#pragma once
// The newer family's working record of the template-137 dialog: Mp4ConfigRecord plus the
// driver-assistance geometry, the Wi-Fi start mode and the K270X rear security LED.

#include "card/Mp4ConfigRecord.h"

struct Mp4ConfigRecordV2 : Mp4ConfigRecord {
    float leftVehicleWidth = 0.0f;
    float rightVehicleWidth = 0.0f;
    std::uint32_t laneWidth = 0;
    std::uint32_t ufcwsSensitivity = 0;
    float headwayFactor = 0.0f;
    float headwaySafeDistance = 0.0f;
    float mountingHeight = 0.0f;
    std::uint32_t wifiStartMode = 0;
    std::uint32_t rearSecurityLedK270X = 0;

    template <class F>
    void ForEachField(F&& f)
    {
        using namespace ConfigField;
        ForEachCommonField(f);
        ForEachMp4TailField(f);
        f(Mp4LeftVehicleWidth, leftVehicleWidth);
        f(Mp4RightVehicleWidth, rightVehicleWidth);
        f(Mp4LaneWidth, laneWidth);
        f(Mp4UfcwsSensitivity, ufcwsSensitivity);
        f(Mp4HeadwayFactor, headwayFactor);
        f(Mp4HeadwaySafeDistance, headwaySafeDistance);
        f(Mp4MountingHeight, mountingHeight);
        f(Mp4WifiStartMode, wifiStartMode);
        f(Mp4RearSecurityLedK270X, rearSecurityLedK270X);
    }
};
