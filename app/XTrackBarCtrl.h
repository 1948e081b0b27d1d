#pragma once
// The skinned horizontal track bar of the main windows (the position bar and the volume bar).
// Range and position are 64-bit so that the position bar can carry a recording's length in
// the player's own unit. The background is the piece of the control panel picture under the
// bar, the thumb the progress picture with the thumb picture on top. While the left button is
// held the position follows the mouse on a 50 ms repeat timer; when the button that was
// pressed on the bar is released, the bar tells its owner through notify(id, XTBN_RELEASED).

#include "platform/Win32Types.h"
#include "platform/WindowMessages.h"

#include <QBasicTimer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QPainter;

// Posted by the repeat timer to the bar itself.
constexpr int WM_XTRACKBAR_REPEAT = WM_USER + 1; // 1025

class CxTrackBarCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CxTrackBarCtrl(QWidget* parent = nullptr);
    ~CxTrackBarCtrl() override;

    // Makes the bar a child of parent at rect (parent client pixels), visible when the style
    // has WS_VISIBLE (0x10000000); style 0 stands for WS_CHILD | WS_VISIBLE, as the main
    // windows create it. Returns the bar, or nullptr without a parent or when made already.
    QWidget* Create(QWidget* parent, const RECT& rect, const QString& windowName = QString(),
        unsigned style = 0, unsigned exStyle = 0, int id = 0);
    QWidget* Create(QWidget* parent, const QRect& rect, const QString& windowName = QString(),
        unsigned style = 0, unsigned exStyle = 0, int id = 0);
    bool IsWindow() const { return m_bCreated; }
    int GetDlgCtrlID() const { return m_nCtrlId; }

    // Stores all three as given, without checks, and places the thumb.
    void SetRange(std::int64_t minimum, std::int64_t maximum, std::int64_t position);
    // position = base + offset, base = minimum (origin < 0), position (0) or maximum (> 0),
    // then clamped to the range.
    void SetPos(std::int64_t offset, std::int64_t origin);
    // False with 0 when minimum = maximum; otherwise the position.
    bool GetPos(std::int64_t* position) const;
    std::int64_t GetRangeMax() const { return m_nMax; }
    bool IsDragging() const { return m_bDragging; }
    void SetThumbWidth(int pixels);
    // Where the control panel picture lies in the parent in the stretched layout.
    void SetStretchOffset(bool stretched, int x, int y);
    void UpdateThumbRect();
    void SetPosFromPoint();
    void Refresh();

    // Read by the tests and the owners' checks.
    RECT GetThumbRect() const { return m_rcThumb; }
    int GetThumbWidth() const { return m_nThumbWidth; }
    bool IsRepeatTimerRunning() const { return m_repeatTimer.isActive(); }

signals:
    // A notification to the owner, delivered at once: (the bar's control id, XTBN_RELEASED).
    void notify(int idFrom, int code);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnCreate();
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    void OnRepeat();
    void DoPaint(QPainter& dc);
    void DrawChannel(QPainter& dc, const QRect& rcClient);
    void DrawThumb(QPainter& dc, const RECT& rcThumb);
    int TrackLength() const;
    void PlaceThumb(int track);

    std::int64_t m_nPos = 0;
    std::int64_t m_nMin = 0;
    std::int64_t m_nMax = 1;
    bool m_bDragging = false;
    int m_nThumbWidth = 50;
    int m_nTimerId = 0;
    RECT m_rcThumb;
    POINT m_ptMouse;
    unsigned m_nRepeatInterval = 50;
    bool m_bStretched = false;
    int m_nStretchX = 0;
    int m_nStretchY = 0;

    bool m_bCreated = false;
    int m_nCtrlId = 0;
    QBasicTimer m_repeatTimer;
};
