/*
 * Owner-draws a button's face: a fixed colour fill and its cut text in 10-point bold Tahoma, with
 * the text colour switched while the item state has ODS_SELECTED.
 */
#include "app/SkinTextButton.h"

#include "app/SkinButtonPaint.h"

#include <QAbstractButton>
#include <QFont>
#include <QPainter>

namespace {
constexpr COLORREF kFaceColor = 0xC69300;
constexpr COLORREF kTextColor = 0xFFFFFF;
constexpr COLORREF kPressedTextColor = 0x00FFFF;
}

CSkinTextButton::CSkinTextButton(QObject* parent) : CSkinButtonBase(parent) {}

CSkinTextButton::~CSkinTextButton() = default;

void CSkinTextButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    QPainter& dc = *dis.hDC;
    dc.save();
    // Without a subclassed button the text is empty and only the face is drawn.
    const QString text = CutWindowText(m_hWnd ? m_hWnd->text() : QString());
    dc.fillRect(dis.rcItem, ColorFromRef(kFaceColor));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    dc.setFont(font);
    dc.setPen(ColorFromRef((dis.itemState & ODS_SELECTED) ? kPressedTextColor : kTextColor));
    dc.drawText(dis.rcItem, TextFlagsFromFormat(DT_SINGLELINE | DT_VCENTER), text);
    dc.restore();
}
