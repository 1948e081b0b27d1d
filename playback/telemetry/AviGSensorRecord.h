#pragma once
// The data of a small "02sb" chunk of an AVI recording: one G-sensor reading (24 bytes read).

#include <cstddef>
#include <cstdint>

constexpr std::int32_t AVI_GSENSOR_RECORD_TAG = 171;

struct AviGSensorRecord {
    std::int32_t tag = 0;   // AVI_GSENSOR_RECORD_TAG
    std::uint32_t time = 0; // ms since the start of the recording; 0 marks an empty record
    std::int32_t x = 0;     // 1/256 g
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t reserved = 0;
};
static_assert(sizeof(AviGSensorRecord) == 24);
static_assert(offsetof(AviGSensorRecord, x) == 8);
