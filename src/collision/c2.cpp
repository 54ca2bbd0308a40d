#include "collision/c2.h"

#include <cmath>

namespace {
// Centre and absolute half-extent of one axis of a box. The enemy's box has min above max on x,
// and it still occupies the strip between the two.
struct Extent {
    double centre;
    double half;
};

Extent extentOf(float lo, float hi) {
    return {(static_cast<double>(lo) + hi) * 0.5, std::fabs(static_cast<double>(hi) - lo) * 0.5};
}

// How far the two extents overlap; zero when they merely touch, negative when apart.
double overlapOf(Extent a, Extent b) {
    return a.half + b.half - std::fabs(b.centre - a.centre);
}

// Toward the second box, and positive when the centres coincide.
float directionOf(Extent a, Extent b) {
    return b.centre >= a.centre ? 1.0f : -1.0f;
}
} // namespace

void c2AABBtoAABBManifold(c2AABB A, c2AABB B, c2Manifold* m) {
    // Sums of a few floats are exact in double, so boxes that touch stay in contact and a gap of
    // one float step stays a gap, for every coordinate a level can hold.
    Extent ax = extentOf(A.min.x, A.max.x);
    Extent ay = extentOf(A.min.y, A.max.y);
    Extent bx = extentOf(B.min.x, B.max.x);
    Extent by = extentOf(B.min.y, B.max.y);
    double overlapX = overlapOf(ax, bx);
    double overlapY = overlapOf(ay, by);

    if (overlapX < 0.0 || overlapY < 0.0) {
        m->count = 0;
        m->n = {0.0f, 0.0f};
        return;
    }
    m->count = 1;
    // Ties go vertical, so a box landing on a block corner stands on it instead of being pushed
    // off sideways.
    if (overlapX < overlapY) {
        m->n = {directionOf(ax, bx), 0.0f};
    } else {
        m->n = {0.0f, directionOf(ay, by)};
    }
}
