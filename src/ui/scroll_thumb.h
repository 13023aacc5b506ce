// The scroll thumb shared by the text box and the list box: its length along the track and the
// mapping between its place on the track and the scroll position. A thumb is never shorter than
// an arrow (a long content's share of the track would leave nothing to grab), and its travel
// still spans the whole scroll range, so that the ends of the track show the ends of the content.
#pragma once

#include <cstdint>

class WFMenuButton;

// The thumb's length: its share of the track (`natural`), but at least an arrow's height and at
// most the track.
int32_t scrollThumbLength(int32_t natural, int32_t track, const WFMenuButton& arrow);

// Pixels from the top of the track to the thumb's top for `position` of `range` scroll units;
// 0 without a range, and never past the track's end.
int32_t scrollThumbTravel(int32_t position, int32_t range, int32_t track, int32_t length);

// The scroll units that `travel` pixels of thumb movement stand for (the inverse of the above);
// 0 when the thumb fills the track.
int32_t scrollUnitsForTravel(int32_t travel, int32_t range, int32_t track, int32_t length);
