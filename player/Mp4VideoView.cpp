/*
 * An ended recording or no media shows the idle picture; a double-click on an ended recording is
 * taken without a toggle.
 */
#include "Mp4VideoView.h"

bool CMp4VideoView::IdleInState(MediaState state) const
{
    return state == MediaState::NoMedia || state == MediaState::Stopped || state == MediaState::Ended;
}

bool CMp4VideoView::TakesDoubleClick(MediaState state, bool* toggle) const
{
    if (state == MediaState::NoMedia)
        return false;
    *toggle = state != MediaState::Ended;
    return true;
}
