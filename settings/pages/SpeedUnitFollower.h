#pragma once
// What the Device Settings dialog asks of the page whose settings are speeds (the ADAS page)
// when the GPS page changes the speed unit.

#include "card/SpeedUnit.h"

class SpeedUnitFollower {
public:
    virtual ~SpeedUnitFollower() = default;
    // The speed unit is now `unit`: the page shows its speeds in that unit and converts the
    // stored speeds when it is not the unit they are in.
    virtual void FollowSpeedUnit(SpeedUnit unit) = 0;
};
