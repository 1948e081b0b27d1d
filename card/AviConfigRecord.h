/*
 * Keeps the older family's config words as named fields on top of the common record, and hands
 * each field with its tag to one visitor through ForEachField.
 */
#pragma once
// The older family's working record, kept beside AviConfigImage.

#include "card/ConfigRecordBase.h"

struct AviConfigRecord : ConfigRecordBase {
    std::uint32_t wifiChannel = 0;
    std::uint32_t reserved400 = 0;
    std::uint32_t externalValue = 0;
    std::uint32_t nightIrFilter = 0;
    std::uint32_t preEvent = 0;
    std::uint32_t lastWord = 0; // copy of offset 424

    template <class F>
    void ForEachField(F&& f)
    {
        using namespace ConfigField;
        // The common fields reach the visitor first, then the older family's own in the order
        // below.
        ForEachCommonField(f);
        f(AviWifiChannel, wifiChannel);
        f(AviReserved400, reserved400);
        f(AviExternalValue, externalValue);
        f(AviNightIrFilter, nightIrFilter);
        f(AviPreEvent, preEvent);
        f(AviLastWord, lastWord);
    }
};
