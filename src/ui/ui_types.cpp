// The rectangle helpers of the control toolkit.
#include "ui/ui_types.h"

#include <algorithm>

// All four edges are inclusive, matching WFRect, so a point on the right or bottom edge counts as
// inside.
bool containsPoint(const WFPoint* point, const WFRect* rect) {
    return rect->left <= point->x && point->x <= rect->right && rect->top <= point->y &&
           point->y <= rect->bottom;
}

WFRect* unionRect(WFRect* result, const WFRect* a, const WFRect* b) {
    // Built in a temporary first, so result may be the same object as a or b.
    const WFRect joined{std::min(a->left, b->left), std::min(a->top, b->top),
                        std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    *result = joined;
    return result;
}
