// Dragging the window's surface: only a move with the left button held starts a drag, and a
// move without it ends one, so no press and release leaves the window following the pointer.

#include "player/SurfaceDrag.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Step {
    enum Kind { Press, MoveHeld, MoveFree, Release } kind;
    QPoint pointer;
};

TEST(SurfaceDrag, OnlyAMoveWithTheButtonHeldMovesTheWindow)
{
    const QPoint origin(100, 100);
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool systemTakesOver;            // the window manager's answer, when asked
        int systemAsked;                 // times the window manager was asked to move the window
        std::vector<QPoint> windowGoes;  // where the window followed the pointer to, in order
        CSurfaceDrag::Phase after;
    } cases[] = {
        {"a tap, then moves",
         {{Step::Press, {110, 110}}, {Step::Release, {110, 110}}, {Step::MoveFree, {150, 130}}, {Step::MoveFree, {200, 160}}},
         true, 0, {}, CSurfaceDrag::Phase::Idle},
        {"a tap whose release went to the window manager, then moves",
         {{Step::Press, {110, 110}}, {Step::MoveFree, {150, 130}}, {Step::MoveFree, {200, 160}}},
         true, 0, {}, CSurfaceDrag::Phase::Idle},
        {"a drag the window manager takes over",
         {{Step::Press, {110, 110}}, {Step::MoveHeld, {111, 112}}, {Step::MoveHeld, {150, 130}}},
         true, 1, {}, CSurfaceDrag::Phase::SystemMoves},
        {"a drag the window follows itself",
         {{Step::Press, {110, 110}}, {Step::MoveHeld, {111, 112}}, {Step::MoveHeld, {150, 130}}, {Step::Release, {150, 130}}},
         false, 1, {{101, 102}, {140, 120}}, CSurfaceDrag::Phase::Idle},
        {"a drag whose release the window never saw, then moves",
         {{Step::Press, {110, 110}}, {Step::MoveHeld, {140, 120}}, {Step::MoveFree, {200, 160}}, {Step::MoveHeld, {220, 180}}},
         false, 1, {{130, 110}}, CSurfaceDrag::Phase::Idle},
        {"a move with the button held from elsewhere",
         {{Step::MoveHeld, {150, 130}}}, true, 0, {}, CSurfaceDrag::Phase::Idle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceDrag drag;
        int asked = 0;
        const auto askSystem = [&] {
            ++asked;
            return c.systemTakesOver;
        };
        std::vector<QPoint> goes;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Press:
                drag.Press(step.pointer, origin);
                break;
            case Step::MoveHeld:
            case Step::MoveFree:
                if (const std::optional<QPoint> to = drag.Move(step.pointer, step.kind == Step::MoveHeld, askSystem))
                    goes.push_back(*to);
                break;
            case Step::Release:
                drag.Release();
                break;
            }
        }
        EXPECT_EQ(asked, c.systemAsked);
        EXPECT_EQ(goes, c.windowGoes);
        EXPECT_EQ(drag.Current(), c.after);
    }
}

} // namespace
