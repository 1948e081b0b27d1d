#include "card/ConfigModelCode.h"

std::uint32_t ConfigModelCodeFor(int modelIndex)
{
    switch (modelIndex) {
    case ModelK270: return ConfigModelK270;
    case ModelK310: return ConfigModelK310;
    case ModelK270Mark2: return ConfigModelK270Mark2;
    case ModelK310Mark2: return ConfigModelK310Mark2;
    case ModelK270X: return ConfigModelK270X;
    default: return ConfigModelOther;
    }
}

std::uint32_t RequiredConfigModelCode(int modelIndex)
{
    const std::uint32_t code = ConfigModelCodeFor(modelIndex);
    return code == ConfigModelOther ? 0 : code;
}
