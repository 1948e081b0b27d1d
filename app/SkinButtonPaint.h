#pragma once
// Small helpers shared by the skin controls: drawing pixel for pixel what the GDI calls they
// stand for would (solid colours from COLORREF values, the two-colour 3-D frame, lines that
// leave out their end point, DrawText formats), and making a control a child window.

#include "platform/Win32Types.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

// DrawText format flags.
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOPREFIX = 0x0800;

// The property that holds a control's id, the same one the dialog builder gives the
// template's controls (DialogItems::DlgCtrlId reads it).
constexpr const char* kDlgCtrlIdProperty = "dlgCtrlId";

inline QRect QRectFromRECT(const RECT& rc)
{
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

// What creating a child control window does: parent, place (parent client pixels), id.
inline void CreateChildControl(QWidget& control, QWidget* parent, const QRect& rect, int id)
{
    control.setParent(parent);
    control.setGeometry(rect);
    control.setProperty(kDlgCtrlIdProperty, id);
}

// Longest window text the owner-drawn controls read (a 128-character buffer).
constexpr int kMaxSkinWindowText = 127;

inline QColor ColorFromRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The frame of CDC::Draw3dRect: top and left edges in one colour, right and bottom edges in
// the other, one pixel wide, inside the rectangle.
inline void Draw3dRect(QPainter& dc, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    const int x = r.x(), y = r.y(), cx = r.width(), cy = r.height();
    if (cx <= 0 || cy <= 0)
        return;
    dc.fillRect(x, y, cx - 1, 1, topLeft);
    dc.fillRect(x, y, 1, cy - 1, topLeft);
    dc.fillRect(x + cx - 1, y, 1, cy, bottomRight);
    dc.fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

// A pen position with MoveTo/LineTo as GDI draws them: one pixel wide, the end point left
// out. Only horizontal, vertical and 45-degree lines are needed by the controls.
class GdiLinePen {
public:
    explicit GdiLinePen(QPainter& dc) : m_dc(dc) {}
    void SelectColor(const QColor& color) { m_color = color; }
    void MoveTo(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void LineTo(int x, int y)
    {
        const int dx = x - m_x, dy = y - m_y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        for (int i = 0; i < steps; ++i)
            m_dc.fillRect(m_x + i * sx, m_y + i * sy, 1, 1, m_color);
        MoveTo(x, y);
    }

private:
    QPainter& m_dc;
    QColor m_color = Qt::black;
    int m_x = 0;
    int m_y = 0;
};

// DrawText alignment of a format: horizontal always, vertical only on a single line (as
// DrawText does); '&' marks a mnemonic unless DT_NOPREFIX.
inline int TextFlagsFromFormat(unsigned format)
{
    int flags = 0;
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// A window text as the controls read it into their fixed buffer.
inline QString CutWindowText(const QString& text)
{
    return text.left(kMaxSkinWindowText);
}
