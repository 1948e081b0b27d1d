#pragma once
// Filling a working record from a freshly read or defaulted image. Values only ever move from
// image to record; the page handlers keep the two in step afterwards.

#include "card/AviConfigImage.h"
#include "card/AviConfigRecord.h"
#include "card/Mp4ConfigImage.h"
#include "card/Mp4ConfigRecord.h"
#include "card/Mp4ConfigRecordV2.h"

#include <algorithm>
#include <array>
#include <cstdint>

// One record field <-> the image field at the same offset, by the field's width.
inline void LoadConfigField(const ConfigImage& image, int offset, std::uint32_t& field) { field = image.U32(offset); }
inline void LoadConfigField(const ConfigImage& image, int offset, std::uint8_t& field) { field = image.U8(offset); }
inline void LoadConfigField(const ConfigImage& image, int offset, float& field) { field = image.F32(offset); }
template <std::size_t N>
void LoadConfigField(const ConfigImage& image, int offset, std::array<char, N>& field)
{
    field.fill('\0');
    const QByteArray raw = image.Raw(offset, static_cast<int>(N));
    std::copy(raw.begin(), raw.end(), field.begin());
}
inline void StoreConfigField(ConfigImage& image, int offset, std::uint32_t field) { image.SetU32(offset, field); }
inline void StoreConfigField(ConfigImage& image, int offset, std::uint8_t field) { image.SetU8(offset, field); }
inline void StoreConfigField(ConfigImage& image, int offset, float field) { image.SetF32(offset, field); }
template <std::size_t N>
void StoreConfigField(ConfigImage& image, int offset, const std::array<char, N>& field)
{
    image.SetText(offset, static_cast<int>(N), QByteArray(field.data(), static_cast<int>(N)));
}

// The preset level (0-4) whose thresholds the image holds exactly, else ImpactLevelCustomize.
std::int32_t DrivingImpactLevelFor(const ConfigImage& image, int modelIndex);
std::int32_t ParkingImpactLevelFor(const ConfigImage& image);

// Driving presets X, Y, Z of level 0-4 for the model, and the parking preset of a level.
struct ImpactPreset {
    std::uint32_t x, y, z;
};
ImpactPreset DrivingImpactPreset(int modelIndex, int level);
std::uint32_t ParkingImpactPreset(int level);

// The two impact levels and every field except the six thresholds and the numeric plate,
// which the record keeps as they were.
void AviImageToRecord(const AviConfigImage& image, AviConfigRecord& record, int modelIndex);
void Mp4ImageToRecord(const Mp4ConfigImage& image, Mp4ConfigRecord& record, int modelIndex);
void Mp4ImageToRecord(const Mp4ConfigImage& image, Mp4ConfigRecordV2& record, int modelIndex);
