#pragma once
// Moving the window by dragging its surface. A press only arms the drag: it starts at the
// first move with the left button still held, and ends at any release, or at a move without
// the button (its release went elsewhere, to the window manager's grab, say). So a press and
// release with no move between (a tap on a touchpad, however short) never leaves the window
// following the pointer: the window manager is asked to move it only while the button is
// known to be down, and the window's own following needs the button on every move.
// The window manager follows the pointer from where it stands when asked, so a drag it takes
// over leaves out the first motion step (a pixel or two with a mouse). Moving the window by
// that step first does not help: Qt tells the window manager the pointer's start from its
// last position within the window, which the move shifts by the same step.

#include <QPoint>

#include <functional>
#include <optional>

class CSurfaceDrag {
public:
    enum class Phase {
        Idle,           // no press on the surface
        Pressed,        // pressed, not moved yet
        SystemMoves,    // the window manager moves the window until the release
        FollowsPointer, // the window follows the pointer itself until the release
    };

    // The left button went down on the surface at pointer (global) over a window at origin.
    void Press(QPoint pointer, QPoint origin);
    // The pointer moved to pointer (global), leftHeld telling whether the left button is down.
    // At the first move of a drag, askSystem asks the window manager to take the move over,
    // and tells whether it did. Returns where the window goes when it follows the pointer
    // itself.
    std::optional<QPoint> Move(QPoint pointer, bool leftHeld, const std::function<bool()>& askSystem);
    void Release() { m_phase = Phase::Idle; }
    Phase Current() const { return m_phase; }

private:
    Phase m_phase = Phase::Idle;
    QPoint m_offset; // pointer minus window origin at the press
};
