#pragma once
// The newer family's config.bin: 125 words, 500 bytes.

#include "card/ConfigImage.h"

class Mp4ConfigImage : public ConfigImage {
public:
    static constexpr int kSize = 500;
    static constexpr int kWordCount = kSize / 4;
    Mp4ConfigImage() : ConfigImage(kSize) {}
};
