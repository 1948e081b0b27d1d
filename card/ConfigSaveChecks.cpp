/*
 * Turns the Device Settings edits into image bytes and decides whether Save may go on. The
 * leading-number parser feeds the impact-threshold check, which stores nothing unless all three
 * axes pass. The plate pair reads and writes the plate text, flag and number. RecordingShareRule
 * derives a minimum from the model and dialog kind, and RecordingSharesValid applies it to the
 * image.
 */
#include "card/ConfigSaveChecks.h"

#include "card/ConfigField.h"
#include "card/ConfigModelCode.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

double ParseLeadingNumber(const QString& text)
{
    // Anchored at the start and matching once, so "0.5g" gives 0.5 and "abc" gives 0. QLocale::c()
    // keeps '.' as the decimal point in any user locale, and a number too large to convert fails
    // ok and gives 0.
    static const QRegularExpression number(
        QStringLiteral("^[ \\t\\n\\r\\f\\v]*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(m.captured(1), &ok);
    return ok ? value : 0.0;
}

ImpactThresholdCheck StoreImpactThresholds(ConfigImage& image, int offsetX, const std::array<QString, 3>& texts)
{
    double values[3];
    for (int axis = 0; axis < 3; ++axis) {
        values[axis] = ParseLeadingNumber(texts[axis]);
        // Stops at the first axis out of range; e.g. the texts "0.5", "2", "0.1" return axis 1
        // with "2.00", and no axis has been written to the image.
        if (!(values[axis] >= kImpactThresholdMin && values[axis] <= kImpactThresholdMax))
            return { axis, QString::asprintf("%.2f", values[axis]) };
    }
    // Typed values are hundredths of g: 0.29 means 29, whatever its binary form.
    for (int axis = 0; axis < 3; ++axis)
        image.SetU32(offsetX + 4 * axis, static_cast<std::uint32_t>(std::lround(values[axis] * 100.0)));
    return {};
}

QString PlateDisplayText(const ConfigImage& image)
{
    const QByteArray text = image.PlateText();
    if (!text.isEmpty())
        return QString::fromLatin1(text);
    const std::uint32_t number = image.U32(ConfigField::PlateNumber);
    // The numeric plate counts only within 1-9999, so 42 shows as "0042", while 0 or 10000 show
    // nothing.
    if (number >= 1 && number <= 9999)
        return QString::asprintf("%04u", number);
    return {};
}

ConfigStringId StorePlate(ConfigImage& image, const QString& text)
{
    using namespace ConfigField;
    if (text.isEmpty()) {
        image.Fill(PlateText, PlateTextSize, 0);
        image.SetU32(PlatePresent, 0);
        image.SetU32(PlateNumber, 0);
        return ConfigStringNone;
    }
    // Every character is checked before anything is written, so a rejected text leaves the old
    // plate, flag and number in place.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!alnum)
            return ConfigStringInvalidPlate;
    }
    // PlateNumber is not touched on this path; PlateDisplayText reads the text first, so a
    // non-empty text hides any stored number.
    image.SetText(PlateText, PlateTextSize, text.toLatin1());
    image.SetU32(PlatePresent, 1);
    return ConfigStringNone;
}

ShareRule RecordingShareRule(RecorderModel model, ConfigDialogKind kind)
{
    const bool largeEventShare = ModelHas(model, &RecorderModelInfo::largeEventShare);
    // E.g. an MP4-family model in the Template137 dialog gets a minimum of 10 with the event share
    // tested. A non-MP4 model always gets 20, and its event share is never tested.
    if (IsMp4Family(model) && (kind == ConfigDialogKind::Template137 || largeEventShare))
        return { 10, true };
    return { 20, false };
}

bool RecordingSharesValid(const ConfigImage& image, RecorderModel model, ConfigDialogKind kind)
{
    using namespace ConfigField;
    const ShareRule rule = RecordingShareRule(model, kind);
    return image.U32(ShareNormal) >= rule.minimum && image.U32(ShareMotion) >= rule.minimum
        && (!rule.eventTested || image.U32(ShareEvent) >= rule.minimum);
}

bool SaveChecksWifiTexts(RecorderModel model, ConfigDialogKind kind)
{
    const bool hasWifi = ModelHas(model, &RecorderModelInfo::hasWifi);
    return IsMp4Family(model) ? kind == ConfigDialogKind::Template137 || hasWifi : hasWifi;
}

void StoreMotionAreaMasks(ConfigImage& image, std::uint32_t front, std::uint32_t rear)
{
    // The mask keeps bits 0-11 only; e.g. a front value of 0x1F00F is stored as 0x00F.
    image.SetU32(ConfigField::FrontMotionArea, front & 0xFFF);
    image.SetU32(ConfigField::RearMotionArea, rear & 0xFFF);
}

void StampModelCode(ConfigImage& image, RecorderModel model)
{
    // ConfigModelOther means the model has no code of its own, so the code already in the image
    // stays.
    if (const std::uint32_t code = ConfigModelCodeFor(model); code != ConfigModelOther)
        image.SetModelCode(code);
}
