/*
 * Builds a working record from an image. The impact levels come from matching the image's
 * thresholds against the preset tables, and every other field is copied from the same offset,
 * sized by its type.
 */
#include "card/ConfigConversion.h"

#include "platform/RecorderModels.h"

namespace {

// Indexed by level 0-4. Parking uses one value on all three axes, and driving uses the Y/Z table,
// with its own X table for models that are not of the later generation.
constexpr std::uint32_t kParkingPresets[5] = { 25, 20, 15, 12, 8 };
constexpr std::uint32_t kDrivingYzPresets[5] = { 65, 55, 45, 35, 25 };
constexpr std::uint32_t kDrivingXPresetsOlder[5] = { 70, 60, 50, 40, 30 };

// The thresholds live in the image only, and the numeric plate is read from the image by the
// page; a conversion leaves the record's copies of them alone.
bool ConvertedFromImage(int offset)
{
    using namespace ConfigField;
    switch (offset) {
    case DrivingImpactX:
    case DrivingImpactY:
    case DrivingImpactZ:
    case ParkingImpactX:
    case ParkingImpactY:
    case ParkingImpactZ:
    case PlateNumber:
        return false;
    default:
        return true;
    }
}

template <class Record>
void Convert(const ConfigImage& image, Record& record, int modelIndex)
{
    // The levels are derived from the image before the field copy, which leaves the thresholds in
    // the record untouched.
    record.drivingImpactLevel = DrivingImpactLevelFor(image, modelIndex);
    record.parkingImpactLevel = ParkingImpactLevelFor(image);
    record.ForEachField([&](int offset, auto& field) {
        if (ConvertedFromImage(offset))
            LoadConfigField(image, offset, field);
    });
}

} // namespace

ImpactPreset DrivingImpactPreset(int modelIndex, int level)
{
    const std::uint32_t yz = kDrivingYzPresets[level];
    const bool later = ModelHas(modelIndex, &RecorderModelInfo::laterGeneration);
    // Example: at level 2 an older model gets X 50, Y 45, Z 45, while a later-generation model
    // gets 45 on every axis.
    return { later ? yz : kDrivingXPresetsOlder[level], yz, yz };
}

std::uint32_t ParkingImpactPreset(int level) { return kParkingPresets[level]; }

std::int32_t DrivingImpactLevelFor(const ConfigImage& image, int modelIndex)
{
    using namespace ConfigField;
    // The first level whose three axes all match wins. Example: parking 15/15/15 gives level 2,
    // while 15/15/12 gives ImpactLevelCustomize.
    for (int level = 0; level < 5; ++level) {
        const ImpactPreset p = DrivingImpactPreset(modelIndex, level);
        if (image.U32(DrivingImpactZ) == p.z && image.U32(DrivingImpactX) == p.x && image.U32(DrivingImpactY) == p.y)
            return level;
    }
    return ImpactLevelCustomize;
}

std::int32_t ParkingImpactLevelFor(const ConfigImage& image)
{
    using namespace ConfigField;
    for (int level = 0; level < 5; ++level) {
        const std::uint32_t p = kParkingPresets[level];
        if (image.U32(ParkingImpactZ) == p && image.U32(ParkingImpactX) == p && image.U32(ParkingImpactY) == p)
            return level;
    }
    return ImpactLevelCustomize;
}

void AviImageToRecord(const AviConfigImage& image, AviConfigRecord& record, int modelIndex)
{
    Convert(image, record, modelIndex);
}

void Mp4ImageToRecord(const Mp4ConfigImage& image, Mp4ConfigRecord& record, int modelIndex)
{
    Convert(image, record, modelIndex);
}

void Mp4ImageToRecord(const Mp4ConfigImage& image, Mp4ConfigRecordV2& record, int modelIndex)
{
    Convert(image, record, modelIndex);
}
