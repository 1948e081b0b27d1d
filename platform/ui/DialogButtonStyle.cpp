/*
 * A proxy style that draws check box and radio indicators 13 pixels square, 4 pixels from their
 * captions. Every other metric comes from a new instance of the application's current style,
 * created by name.
 */
#include "DialogButtonStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>

namespace {
constexpr int kIndicatorSize = 13;
constexpr int kCaptionGap = 4;
} // namespace

DialogButtonStyle::DialogButtonStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

int DialogButtonStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return kIndicatorSize;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return kCaptionGap;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

DialogButtonStyle* DialogButtonStyle::Instance()
{
    // The QPointer turns null if the style is deleted, so the next call creates another.
    static QPointer<DialogButtonStyle> style;
    if (!style) {
        style = new DialogButtonStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}
