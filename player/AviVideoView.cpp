/*
 * Sets when the idle picture shows and how double-clicks are taken.
 */
#include "AviVideoView.h"

bool CAviVideoView::IdleInState(MediaState state) const
{
    return state == MediaState::NoMedia || state == MediaState::Stopped;
}

// Always taken; it asks to toggle unless no media is loaded.
bool CAviVideoView::TakesDoubleClick(MediaState state, bool* toggle) const
{
    *toggle = state != MediaState::NoMedia;
    return true;
}
