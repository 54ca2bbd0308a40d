/*
 * Runs the box-against-box contact routine over a table of box pairs and compares the contact
 * count and normal it writes with the expected ones. The rows go from clear gaps through exact
 * touching to deep overlap, then to ties and a box whose x limits are swapped. Touching counts as
 * contact, and the normal lies along the axis of smaller overlap.
 */
#include "collision/c2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct ContactCase {
    const char* what;
    c2AABB first;
    c2AABB second;
    int count;
    // Points from the first box towards the second, with y growing downwards; not compared when
    // count is 0.
    c2v n;
};

// A 10 x 10 box at the origin that most rows measure against.
constexpr c2AABB unit{{0.0f, 0.0f}, {10.0f, 10.0f}};
} // namespace

TEST(Collision, ContactCountAndNormalFollowTheSmallerOverlap) {
    // The nearest float above 10, so a gap of a single step must still count as apart.
    const float justPastTen = std::nextafter(10.0f, 11.0f);
    // Overlap is half the summed widths less the distance between centres, not just the shared
    // strip. For the box at x 2 to 12 in the 100 wide block that is 55 - 43 = 12 across against 60
    // down, so the normal is horizontal. Equal overlaps go vertical, and coinciding centres give
    // the positive direction.
    const ContactCase cases[] = {
        {"apart on x by one pixel", unit, {{11.0f, 0.0f}, {21.0f, 10.0f}}, 0, {0.0f, 0.0f}},
        {"apart on y by one float step",
         unit,
         {{0.0f, justPastTen}, {10.0f, 20.0f}},
         0,
         {0.0f, 0.0f}},
        {"apart on x by one float step, overlapping on y",
         unit,
         {{justPastTen, 2.0f}, {20.0f, 8.0f}},
         0,
         {0.0f, 0.0f}},
        {"touching a right edge", unit, {{10.0f, 0.0f}, {20.0f, 10.0f}}, 1, {1.0f, 0.0f}},
        {"touching a left edge", unit, {{-10.0f, 0.0f}, {0.0f, 10.0f}}, 1, {-1.0f, 0.0f}},
        {"standing on a top edge", unit, {{0.0f, 10.0f}, {10.0f, 20.0f}}, 1, {0.0f, 1.0f}},
        {"touching a bottom edge", unit, {{0.0f, -10.0f}, {10.0f, 0.0f}}, 1, {0.0f, -1.0f}},
        {"touching at fractional coordinates, where float centres round apart",
         {{68.1800003f, 0.0f}, {160.480011f, 100.0f}},
         {{160.480011f, 0.0f}, {353.179993f, 100.0f}},
         1,
         {1.0f, 0.0f}},
        {"touching only at a corner is a tie",
         unit,
         {{10.0f, 10.0f}, {20.0f, 20.0f}},
         1,
         {0.0f, 1.0f}},
        {"overlapping less across, block to the left",
         unit,
         {{-8.0f, 3.0f}, {2.0f, 13.0f}},
         1,
         {-1.0f, 0.0f}},
        {"overlapping less down, block above",
         unit,
         {{3.0f, -8.0f}, {13.0f, 2.0f}},
         1,
         {0.0f, -1.0f}},
        {"equal overlap on both axes goes vertical",
         unit,
         {{7.0f, 7.0f}, {17.0f, 17.0f}},
         1,
         {0.0f, 1.0f}},
        {"deep inside, nearer the block's left side",
         {{2.0f, 40.0f}, {12.0f, 60.0f}},
         {{0.0f, 0.0f}, {100.0f, 100.0f}},
         1,
         {1.0f, 0.0f}},
        {"deep inside, nearer the block's top",
         {{40.0f, 2.0f}, {60.0f, 12.0f}},
         {{0.0f, 0.0f}, {100.0f, 100.0f}},
         1,
         {0.0f, 1.0f}},
        {"identical boxes", unit, unit, 1, {0.0f, 1.0f}},
        {"centres coincide across, x overlap smaller",
         {{0.0f, 0.0f}, {10.0f, 100.0f}},
         {{2.0f, 10.0f}, {8.0f, 90.0f}},
         1,
         {1.0f, 0.0f}},
        // The enemy's box: min x lies 4 px right of max x, so it is a 4 px strip from 46 to 50.
        {"inverted box reaching into a block on its left",
         {{50.0f, 50.0f}, {46.0f, 96.0f}},
         {{40.0f, 0.0f}, {47.0f, 200.0f}},
         1,
         {-1.0f, 0.0f}},
        {"inverted box clear of a block on its right",
         {{50.0f, 50.0f}, {46.0f, 96.0f}},
         {{51.0f, 0.0f}, {60.0f, 200.0f}},
         0,
         {0.0f, 0.0f}},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with values no row expects, so a count or normal the routine fails to write shows
        // up as a mismatch.
        c2Manifold m{-1, {9.0f, 9.0f}};
        c2AABBtoAABBManifold(c.first, c.second, &m);
        EXPECT_EQ(m.count, c.count);
        if (c.count > 0) {
            // Exact comparison works because the expected normals hold only 0, 1 and -1.
            EXPECT_EQ(m.n.x, c.n.x);
            EXPECT_EQ(m.n.y, c.n.y);
        }
    }
}
