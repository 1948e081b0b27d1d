#pragma once
// The model code at offset 4 of config.bin, by recorder model.

#include "platform/RecorderTypes.h"

#include <cstdint>

enum ConfigModelCode : std::uint32_t {
    ConfigModelOther = 1,
    ConfigModelK270 = 5,
    ConfigModelK310 = 32,
    ConfigModelK270Mark2 = 34,
    ConfigModelK310Mark2 = 35,
    ConfigModelK270X = 38,
};

std::uint32_t ConfigModelCodeFor(int modelIndex);

// The models whose card file must carry their own code (12 and 15-18); 0 for the others.
std::uint32_t RequiredConfigModelCode(int modelIndex);
