#pragma once
// One of the two draggable thumbs of CRangeSliderCtrl: a raised grey pointer whose straight
// edge marks its value (index 1 the low thumb, index 0 the high thumb; they face each other).
// It reports a drag, each move and its release to the slider by posted messages.

#include "platform/WindowMessages.h"

#include <QColor>
#include <QWidget>

// Thumb -> slider: wParam the signed pixel distance of the mouse from the press point, lParam
// the thumb index.
constexpr int WM_RANGESLIDER_THUMBDRAG = WM_USER; // 1024
// Thumb -> slider: wParam the thumb index.
constexpr int WM_RANGESLIDER_THUMBMOVED = WM_USER + 1; // 1025
// Slider -> itself: place the thumbs at the ends of the range.
constexpr int WM_RANGESLIDER_LAYOUT = WM_USER + 100; // 1124

class CRangeSliderThumb : public QWidget {
    Q_OBJECT
public:
    explicit CRangeSliderThumb(QWidget* parent = nullptr);
    ~CRangeSliderThumb() override;

    // Makes the thumb a 10 x 18 child (18 x 10 when not horizontal) at (0, 0) of the slider.
    // False without a slider.
    bool Create(QWidget* slider, bool horizontal, int index);
    bool IsWindow() const { return m_bCreated; }

    // 1 = low thumb, 0 = high thumb.
    unsigned char m_nIndex = 0;
    // The left button went down on the thumb and has not been released.
    bool m_bDragging = false;
    bool m_bHorizontal = true;
    // x (horizontal) or y where the button went down, in the thumb's coordinates.
    int m_nPressCoord = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnCreate();
    void OnPaint(QPainter& dc);
    int Coordinate(QMouseEvent* event) const;

    // The four pens: black, white, dark grey and light grey.
    QColor m_penBlack;
    QColor m_penWhite;
    QColor m_penShadow;
    QColor m_penLight;
    bool m_bCreated = false;
};
