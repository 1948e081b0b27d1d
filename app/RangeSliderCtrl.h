#pragma once
// A horizontal slider with two thumbs that splits an integer range into three parts: min to
// low, low to high, high to max. The thumbs never cross. While a thumb is dragged the slider
// posts WM_RANGESLIDER_CHANGING (wParam its control id) to its parent whenever the low or high
// value changed; when the thumb is released it posts WM_RANGESLIDER_CHANGED. The parent reads
// the values with GetPos.
//
// Owner's order: Create; m_thumbLow.Create(&slider, true, 1); m_thumbHigh.Create(&slider,
// true, 0); SetRange; m_bLaidOut = true; SetPos with the stored setting.

#include "app/RangeSliderThumb.h"
#include "platform/Win32Types.h"

#include <QWidget>

class QPainter;

class CRangeSliderCtrl : public QWidget {
    Q_OBJECT
public:
    struct SliderRange {
        int min = 0;
        int max = 0;
        int step = 0;
        int low = 0;
        int high = 0;
        int lastLow = 0;
        int lastHigh = 0;

        // Stores the range and puts both values, and the last reported ones, at its ends.
        void Set(int newMin, int newMax, int newStep);
    };

    explicit CRangeSliderCtrl(QWidget* parent = nullptr);
    ~CRangeSliderCtrl() override;

    // A visible child of parent at rect (parent client pixels); the height is always 27 (the
    // width when vertical). False when the window cannot be made (no parent, or made already).
    bool Create(QWidget* parent, const RECT& rect, bool horizontal, unsigned id);
    bool Create(QWidget* parent, const QRect& rect, bool horizontal, unsigned id);
    bool IsWindow() const { return m_bCreated; }
    unsigned GetDlgCtrlID() const { return m_nCtrlId; }

    // False, changing nothing, unless max - min is even and at least 2, step >= 1 and the span
    // is a multiple of step; otherwise stores the range with low = min and high = max.
    bool SetRange(int min, int max, int step);
    void SetPos(int low, int high);
    void GetPos(int* low, int* high) const;
    void GetRange(int* min, int* max, int* step) const;
    // Nothing while not laid out; otherwise places the moved thumbs, clamped to the range and,
    // for the one being moved, stopped at the other.
    void SetThumbPositions(int low, int high, bool moveLow, bool moveHigh);

    // Pixels per value at the current width.
    double Scale() const;

    SliderRange m_range;
    int m_nThumbOffset = 19;
    unsigned m_nCtrlId = 0;
    bool m_bHorizontal = true;
    // While false the thumbs are not placed; an owner that places them itself sets it first.
    bool m_bLaidOut = false;
    CRangeSliderThumb m_thumbLow;  // index 1
    CRangeSliderThumb m_thumbHigh; // index 0

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnThumbDrag(int distance, int index);
    void OnThumbMoved();
    void OnThumbReleased();
    void OnLayout();
    void DrawTicks(QPainter& dc);
    void PlaceThumbsHorizontal(int low, int high, bool moveLow, bool moveHigh);

    bool m_bCreated = false;
};
