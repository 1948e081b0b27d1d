#include "settings/pages/adas/CentimetreSpinBox.h"

#include <algorithm>

namespace {
// Enough digits for a number past any range end; longer texts are refused.
constexpr int kMaxDigits = 4;

bool IsDigits(const QString& text)
{
    return !text.isEmpty() && text.size() <= kMaxDigits
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
} // namespace

CentimetreSpinBox::CentimetreSpinBox(int minimum, int maximum, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(true);
}

QValidator::State CentimetreSpinBox::validate(QString& text, int&) const
{
    // Blanks around the number are read past, as the recorder's own tools do (" 80" is 80).
    const QString number = text.trimmed();
    if (number.isEmpty())
        return QValidator::Intermediate;
    if (!IsDigits(number))
        return QValidator::Invalid;
    const int value = number.toInt();
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void CentimetreSpinBox::fixup(QString& text) const
{
    const QString number = text.trimmed();
    if (IsDigits(number))
        text = QString::number(std::clamp(number.toInt(), minimum(), maximum()));
}
