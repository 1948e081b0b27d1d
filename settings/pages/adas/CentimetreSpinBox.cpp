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
    if (text.isEmpty())
        return QValidator::Intermediate;
    if (!IsDigits(text))
        return QValidator::Invalid;
    const int value = text.toInt();
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void CentimetreSpinBox::fixup(QString& text) const
{
    if (IsDigits(text))
        text = QString::number(std::clamp(text.toInt(), minimum(), maximum()));
}
