#include "app/RangeSliderCtrl.h"

#include "app/SkinButtonPaint.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {
// The value min lies this many pixels from the left edge, the value max as far from the right.
constexpr int kValueMargin = 14;
constexpr int kChannelInset = 9;
constexpr int kChannelTop = 16;
constexpr int kChannelBottom = 19;
constexpr int kTickTop = 5;
constexpr int kTickShortEnd = 8;
constexpr int kTickLongEnd = 11;
}

void CRangeSliderCtrl::SliderRange::Set(int newMin, int newMax, int newStep)
{
    min = newMin;
    max = newMax;
    step = newStep;
    low = lastLow = newMin;
    high = lastHigh = newMax;
}

CRangeSliderCtrl::CRangeSliderCtrl(QWidget* parent) : QWidget(parent)
{
    m_range.Set(0, 200, 10);
}

CRangeSliderCtrl::~CRangeSliderCtrl() = default;

bool CRangeSliderCtrl::Create(QWidget* parent, const RECT& rect, bool horizontal, unsigned id)
{
    if (!parent || m_bCreated)
        return false;
    m_nCtrlId = id;
    m_bHorizontal = horizontal;
    m_nThumbOffset = 19;
    RECT rc = rect;
    // The thumbs' cross position fixes the control's thickness.
    if (horizontal)
        rc.bottom = rc.top + m_nThumbOffset + 8;
    else
        rc.right = rc.left + m_nThumbOffset + 8;
    CreateChildControl(*this, parent, QRectFromRECT(rc), static_cast<int>(id));
    m_bCreated = true;
    show();
    return true;
}

bool CRangeSliderCtrl::Create(QWidget* parent, const QRect& rect, bool horizontal, unsigned id)
{
    return Create(parent, RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
        horizontal, id);
}

bool CRangeSliderCtrl::SetRange(int min, int max, int step)
{
    const long long span = static_cast<long long>(max) - min;
    if (span < 2 || span % 2 != 0 || step < 1 || span % step != 0)
        return false;
    m_range.Set(min, max, step);
    if (m_bCreated)
        repaint();
    return true;
}

void CRangeSliderCtrl::SetPos(int low, int high)
{
    SetThumbPositions(low, high, true, true);
}

void CRangeSliderCtrl::GetPos(int* low, int* high) const
{
    *low = m_range.low;
    *high = m_range.high;
}

void CRangeSliderCtrl::GetRange(int* min, int* max, int* step) const
{
    *min = m_range.min;
    *max = m_range.max;
    *step = m_range.step;
}

double CRangeSliderCtrl::Scale() const
{
    return static_cast<double>(width() - 2 * kValueMargin) / (m_range.max - m_range.min);
}

void CRangeSliderCtrl::SetThumbPositions(int low, int high, bool moveLow, bool moveHigh)
{
    if (!m_bLaidOut)
        return;
    // The vertical form has no user; only its values are kept.
    if (m_bHorizontal) {
        PlaceThumbsHorizontal(low, high, moveLow, moveHigh);
    } else {
        if (moveLow)
            m_range.low = std::clamp(low, m_range.min, m_range.max);
        if (moveHigh)
            m_range.high = std::clamp(high, m_range.min, m_range.max);
    }
    update();
}

void CRangeSliderCtrl::PlaceThumbsHorizontal(int low, int high, bool moveLow, bool moveHigh)
{
    const double scale = Scale();
    const int tw = m_thumbLow.IsWindow() ? m_thumbLow.width() : 10;
    const int th = m_thumbLow.IsWindow() ? m_thumbLow.height() : 18;
    const int top = m_nThumbOffset - tw - 1;

    // Both values stay inside the range (a stored setting may hold anything); the thumb being
    // moved stops at the other one.
    low = std::clamp(low, m_range.min, m_range.max);
    high = std::clamp(high, m_range.min, m_range.max);
    if (moveLow && low > high)
        low = high;
    if (moveHigh && high < low)
        high = low;

    const int xLow = static_cast<int>((low - m_range.min) * scale) + kValueMargin;
    const int xHigh = static_cast<int>((high - m_range.min) * scale) + kValueMargin;
    if (moveLow) {
        // The low thumb's right edge stands just right of the low value's pixel.
        m_range.low = low;
        if (m_thumbLow.IsWindow())
            m_thumbLow.setGeometry(xLow + 1 - tw, top, tw, th);
    }
    if (moveHigh) {
        // The high thumb's left edge stands on the high value's pixel.
        m_range.high = high;
        if (m_thumbHigh.IsWindow())
            m_thumbHigh.setGeometry(xHigh, top, tw, th);
    }
}

bool CRangeSliderCtrl::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case WM_RANGESLIDER_THUMBDRAG: {
        auto* message = static_cast<WindowMessageEvent*>(event);
        const auto distance = static_cast<int>(static_cast<std::intptr_t>(message->wParam()));
        OnThumbDrag(distance, static_cast<int>(message->lParam()));
        return true;
    }
    case WM_RANGESLIDER_THUMBMOVED:
        OnThumbMoved();
        return true;
    case WM_RANGESLIDER_CHANGED:
        OnThumbReleased();
        return true;
    case WM_RANGESLIDER_LAYOUT:
        OnLayout();
        return true;
    default:
        return QWidget::event(event);
    }
}

void CRangeSliderCtrl::OnThumbDrag(int distance, int index)
{
    const double scale = Scale();
    // A slider no wider than its margins has no pixels per value: nothing to move.
    const int values = scale > 0 ? static_cast<int>(distance / scale) : 0;
    int low = m_range.low;
    int high = m_range.high;
    if (index != 0)
        low += values;
    else
        high += values;
    SetThumbPositions(low, high, index != 0, index == 0);
}

void CRangeSliderCtrl::OnThumbMoved()
{
    if (m_range.low == m_range.lastLow && m_range.high == m_range.lastHigh)
        return;
    m_range.lastLow = m_range.low;
    m_range.lastHigh = m_range.high;
    PostMessage(parentWidget(), WM_RANGESLIDER_CHANGING, m_nCtrlId, 0);
}

void CRangeSliderCtrl::OnThumbReleased()
{
    PostMessage(parentWidget(), WM_RANGESLIDER_CHANGED, m_nCtrlId, 0);
}

void CRangeSliderCtrl::OnLayout()
{
    m_bLaidOut = true;
    SetThumbPositions(m_range.min, m_range.max, true, true);
    repaint();
}

void CRangeSliderCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_bCreated && m_thumbLow.IsWindow() && m_thumbHigh.IsWindow() && m_bLaidOut)
        SetThumbPositions(m_range.low, m_range.high, true, true);
}

void CRangeSliderCtrl::paintEvent(QPaintEvent*)
{
    // Thumbs that nobody placed go to the ends of the range once the slider is first shown.
    if (!m_bLaidOut)
        PostMessage(this, WM_RANGESLIDER_LAYOUT, 0, 0);
    QPainter dc(this);
    dc.fillRect(rect(), palette().color(QPalette::Button));
    DrawTicks(dc);
}

void CRangeSliderCtrl::DrawTicks(QPainter& dc)
{
    if (!m_bHorizontal)
        return;
    const int w = width();
    const int count = (m_range.max - m_range.min) / m_range.step;
    const int half = count / 2;
    const double spacing = static_cast<double>(w - 2 * kValueMargin) / count;
    double x = kValueMargin;
    for (int i = 0; i <= count; ++i) {
        // Long ticks at the ends and the middle; a one-step range has only its two ends.
        const bool isLong = half > 0 ? i % half == 0 : true;
        const int end = isLong ? kTickLongEnd : kTickShortEnd;
        dc.fillRect(static_cast<int>(x), kTickTop, 1, end - kTickTop, Qt::black);
        x += spacing;
    }
    Draw3dRect(dc, QRect(QPoint(kChannelInset, kChannelTop), QPoint(w - kChannelInset - 1, kChannelBottom - 1)),
        ColorFromRef(0x000000), ColorFromRef(0xFFFFFF));
}
