/*
 * A skin-painted text label: Create places it hidden under its parent, SetWindowText repaints only
 * on a real change, and each paint fills the background and draws the cut text with the owner's
 * colours, font key and format.
 */
#include "app/SkinLabel.h"

#include "app/ResourceManager.h"
#include "app/SkinButtonPaint.h"

#include <QPainter>

CSkinLabel::CSkinLabel(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted on each paint: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CSkinLabel::~CSkinLabel() = default;

bool CSkinLabel::Create(QWidget* parent, const RECT& rect, const QString& text, int id)
{
    return Create(parent, QRectFromRECT(rect), text, id);
}

bool CSkinLabel::Create(QWidget* parent, const QRect& rect, const QString& text, int id)
{
    if (!parent || m_bCreated)
        return false;
    CreateChildControl(*this, parent, rect, id);
    m_bCreated = true;
    m_nCtrlId = id;
    m_strText = text;
    hide();
    return true;
}

void CSkinLabel::SetWindowText(const QString& text)
{
    // An unchanged text skips the repaint.
    if (text == m_strText)
        return;
    m_strText = text;
    update();
}

void CSkinLabel::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    DoPaint(dc);
}

void CSkinLabel::DoPaint(QPainter& dc)
{
    const QRect rc = rect();
    // save and restore keep the font and pen from leaking into a painter the caller passes to
    // DoPaint.
    dc.save();
    dc.fillRect(rc, ColorFromRef(m_clrBackground));
    // Without a font for the key, the painter's current font is used.
    if (const QFont* font = GetResourceManager()->GetFont(m_nFontKey))
        dc.setFont(*font);
    dc.setPen(ColorFromRef(m_clrText));
    dc.drawText(rc, TextFlagsFromFormat(m_uTextFormat), CutWindowText(m_strText));
    dc.restore();
}
