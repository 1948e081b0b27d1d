#pragma once
// The input checks of Save and the parts of the image that Save completes: custom impact
// thresholds, the plate, the recording shares, the motion-area masks and the model code.

#include "card/ConfigDefaults.h"
#include "card/ConfigImage.h"
#include "card/ConfigStringId.h"
#include "platform/RecorderTypes.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr double kImpactThresholdMin = 0.03;
constexpr double kImpactThresholdMax = 1.5;

// The number at the start of a text, as _wtof reads it (leading blanks, sign, digits, one
// decimal point, exponent); 0 when there is none. The decimal point is always '.'.
double ParseLeadingNumber(const QString& text);

struct ImpactThresholdCheck {
    int failedAxis = -1; // 0 X, 1 Y, 2 Z; -1 when all three passed and were stored
    QString shownText; // the failed edit's new text: its value with two decimals
};

// Checks the three custom thresholds (X, Y, Z) in order; when all lie within 0.03-1.5 g they
// are stored at offsetX, offsetX + 4, offsetX + 8 in hundredths, rounded to the nearest.
ImpactThresholdCheck StoreImpactThresholds(ConfigImage& image, int offsetX, const std::array<QString, 3>& texts);

// What the plate edit shows: the plate text when its first byte is set, else a numeric plate
// of 1-9999 as four digits, else nothing.
QString PlateDisplayText(const ConfigImage& image);

// Stores the plate edit's text: ASCII letters and digits (first 8 stored, flag 156 set); an
// empty text clears the plate, flag and number. Returns ConfigStringInvalidPlate for any
// other text, leaving the image as it was.
ConfigStringId StorePlate(ConfigImage& image, const QString& text);

// The smallest share Save accepts (20 or 10), and whether offset 12 is tested too.
struct ShareRule {
    std::uint32_t minimum;
    bool eventTested;
};
ShareRule RecordingShareRule(RecorderModel model, ConfigDialogKind kind);
bool RecordingSharesValid(const ConfigImage& image, RecorderModel model, ConfigDialogKind kind);

// Whether Save passes the Additional page's Wi-Fi texts through the checks for this model.
bool SaveChecksWifiTexts(RecorderModel model, ConfigDialogKind kind);

// Offsets 124 (front) and 320 (rear); only the low 12 bits of each mask are kept.
void StoreMotionAreaMasks(ConfigImage& image, std::uint32_t front, std::uint32_t rear);

// The newer family's Save stamps the model's own code; a model without one keeps the card's.
void StampModelCode(ConfigImage& image, RecorderModel model);
