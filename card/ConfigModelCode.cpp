/*
 * Maps a recorder model index to the config.bin model code from the model table; an unknown index
 * gets ConfigModelOther.
 */
#include "card/ConfigModelCode.h"

std::uint32_t ConfigModelCodeFor(int modelIndex)
{
    const RecorderModelInfo* info = FindRecorderModel(modelIndex);
    return info ? info->configModelCode : ConfigModelOther;
}

std::uint32_t RequiredConfigModelCode(int modelIndex, ConfigDialogKind dialog)
{
    const RecorderModelInfo* info = FindRecorderModel(modelIndex);
    // The code is returned only for a known model whose dialog matches and whose code is its own;
    // 0 means no check.
    return info && info->settingsDialog == dialog && info->configModelCode != ConfigModelOther ? info->configModelCode
                                                                                              : 0;
}
