#pragma once
// The older family's config.bin: 107 words, 428 bytes.

#include "card/ConfigImage.h"

class AviConfigImage : public ConfigImage {
public:
    static constexpr int kSize = 428;
    static constexpr int kWordCount = kSize / 4;
    AviConfigImage() : ConfigImage(kSize) {}
};
