#pragma once
// The model code at offset 4 of config.bin, by recorder model (RecorderModels holds each
// model's code).

#include "platform/RecorderModels.h"

#include <cstdint>

// The code of every model that has none of its own (and of a value that is no model).
constexpr std::uint32_t ConfigModelOther = 1;

std::uint32_t ConfigModelCodeFor(int modelIndex);

// The code a card must carry to be read by the given Device Settings dialog: a dialog tests
// only the models it is made for, and only those with a code of their own; 0 when nothing is
// tested.
std::uint32_t RequiredConfigModelCode(int modelIndex, ConfigDialogKind dialog);
