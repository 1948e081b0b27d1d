/*
 * Maps dialog units to pixels with fixed base units through a rounding MulDiv, and builds the
 * dialog font.
 */
#include "DialogTemplate.h"

#include "CjkTextFallback.h"

int DialogMulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1; // as MulDiv reports an overflow or a zero divisor
    long long product = static_cast<long long>(value) * numerator;
    long long divisor = denominator;
    // Moving a negative divisor's sign onto the product leaves one positive divisor for the
    // rounding.
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    // Halves round away from zero: 5 DU across gives 30 / 4 = 7.5, so 8 px, and -5 gives -8.
    long long rounded = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return static_cast<int>(rounded);
}

int DialogUnitsToPixelsX(int x)
{
    return DialogMulDiv(x, 6, 4);
}

int DialogUnitsToPixelsY(int y)
{
    return DialogMulDiv(y, 13, 8);
}

QRect MapDialogRect(const DlgRect& rect)
{
    return QRect(DialogUnitsToPixelsX(rect.x), DialogUnitsToPixelsY(rect.y), DialogUnitsToPixelsX(rect.cx),
                 DialogUnitsToPixelsY(rect.cy));
}

QSize MapDialogSize(int cx, int cy)
{
    return QSize(DialogUnitsToPixelsX(cx), DialogUnitsToPixelsY(cy));
}

QFont DialogFont()
{
    PreferCompactCjkFallback();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}
