#pragma once
// The older family's video view: the idle picture shows while the player has no recording or
// is stopped; a double-click asks for the enlarged layout whenever a recording is open.

#include "VideoViewBase.h"

class CAviVideoView : public CVideoViewBase {
    Q_OBJECT
public:
    using CVideoViewBase::CVideoViewBase;

protected:
    bool IdleInState(MediaState state) const override;
    bool TakesDoubleClick(MediaState state, bool* toggle) const override;
};
