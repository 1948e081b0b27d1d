/*
 * Tracks a surface drag in phases. Press stores the pointer's offset from the window origin, and
 * the first held Move decides once whether the window manager or the window follows.
 */
#include "SurfaceDrag.h"

void CSurfaceDrag::Press(QPoint pointer, QPoint origin)
{
    m_phase = Phase::Pressed;
    m_offset = pointer - origin;
}

std::optional<QPoint> CSurfaceDrag::Move(QPoint pointer, bool leftHeld, const std::function<bool()>& askSystem)
{
    if (!leftHeld) {
        m_phase = Phase::Idle;
        return std::nullopt;
    }
    if (m_phase == Phase::Pressed)
        m_phase = askSystem() ? Phase::SystemMoves : Phase::FollowsPointer;
    if (m_phase != Phase::FollowsPointer)
        return std::nullopt;
    // Keeps the press offset, so the window's corner stays at the same distance from the pointer.
    return pointer - m_offset;
}
