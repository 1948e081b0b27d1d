#pragma once
// What the two families' video views share: the panel a player draws into, its idle picture
// (the front or rear camera picture of the skin, over the whole view whatever its place and
// size) while the player has nothing to show, a drag of the left button turned into pan
// requests and a double-click turned into a request to toggle the enlarged layout. Both
// requests go to the parent, the main window:
//   WM_USER_PAN_VIDEO (posted)          wParam dx, lParam dy since the last point (signed)
//   WM_USER_TOGGLE_FULLSCREEN (sent)    wParam 1 when not stretched, else 0; lParam view number
// The families differ only in when the idle picture shows and which states take a double-click.

#include "MediaPlayer.h"

#include "playback/VideoPanel.h"

#include <QPoint>

class CSkinImage;

class CVideoViewBase : public CVideoPanel {
    Q_OBJECT
public:
    explicit CVideoViewBase(QWidget* parent = nullptr);
    ~CVideoViewBase() override;

    // idlePicture: owned by the resource manager; number: 1 front, 2 rear; player: owned by
    // the main window, which attaches a null player before it lets the player go.
    void Attach(CSkinImage* idlePicture, int number, CMediaPlayer* player);
    void SetStretch(bool stretch);
    bool IsStretched() const { return m_stretch; }
    int ViewNumber() const { return m_viewNumber; }
    CMediaPlayer* Player() const { return m_player; }

    // Whether the idle picture is what the view shows now.
    bool ShowsIdlePicture() const;

signals:
    // The mouse moved over the view without a drag while it is not stretched.
    void hovered(QPoint point);

protected:
    // Idle picture for the player's state.
    virtual bool IdleInState(MediaState state) const = 0;
    // A double-click: false ignores it entirely (no repaint); otherwise toggle tells whether
    // the request goes to the main window.
    virtual bool TakesDoubleClick(MediaState state, bool* toggle) const = 0;

    MediaState PlayerState() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint m_pressPoint;
    bool m_dragging = false;
    bool m_stretch = false;
    CSkinImage* m_idlePicture = nullptr;
    int m_viewNumber = 0;
    CMediaPlayer* m_player = nullptr;
};
