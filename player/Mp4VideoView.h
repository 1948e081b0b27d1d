#pragma once
// The newer family's video view: the idle picture shows while no media is loaded and while
// the loaded media is stopped or has ended. Without media a double-click does nothing at all;
// after the end it repaints but asks for nothing.

#include "VideoViewBase.h"

class CMp4VideoView : public CVideoViewBase {
    Q_OBJECT
public:
    using CVideoViewBase::CVideoViewBase;

    // Media loaded (from the player's opening to its end or close).
    bool IsMediaLoaded() const { return PlayerState() != MediaState::NoMedia; }

protected:
    bool IdleInState(MediaState state) const override;
    bool TakesDoubleClick(MediaState state, bool* toggle) const override;
};
