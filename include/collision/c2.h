#pragma once

// Axis-aligned box contact, the small part of a 2D collision library the game needs. Knows
// nothing of GL, so it is tested with plain tables of boxes.

struct c2v {
    float x;
    float y;
};

// min and max corners; y grows downward as in the world.
struct c2AABB {
    c2v min;
    c2v max;
};

struct c2Manifold {
    // 1 when the boxes overlap or merely touch, 0 when apart.
    int count;
    // Unit normal from the first box toward the second, on the axis of smaller overlap.
    c2v n;
};

void c2AABBtoAABBManifold(c2AABB A, c2AABB B, c2Manifold* m);
