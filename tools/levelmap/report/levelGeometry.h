#pragma once

#include "collision/c2.h"

#include <string>
#include <vector>

class Player;
class World;

// The level as boxes in world px (y grows downward), and what a player can reach in it.

struct LevelExtent {
    float left, top, right, bottom; // the outermost block faces
};

std::vector<c2AABB> blockBoxes(const World& world);
// The blocks must not be empty.
LevelExtent extentOf(const std::vector<c2AABB>& blocks);

// How high a jump lifts the player's feet, how far its box stands above them, how wide the box
// is, and how wide a gap a jump at running speed carries the box across, landing as high as it
// left.
struct JumpReach {
    float jumpHeight;  // px
    float bodyHeight;  // px
    float bodyWidth;   // px
    float runningJump; // px between the gap's faces
};
JumpReach jumpReachOf(const Player& player);

// The nearest block top straight below the box, among the blocks it spans sideways.
struct Ground {
    bool found;
    float top;
};
Ground groundUnder(const std::vector<c2AABB>& blocks, const c2AABB& body);
bool overlapsAnyBlock(const std::vector<c2AABB>& blocks, const c2AABB& body);

struct Enclosure {
    float highestStand;  // y of the highest block top the player can get onto
    std::string opening; // empty when the level is closed within reach; where it opens otherwise
};

// Spreads through the open space around the start, as high as a box can get: one jump above the
// highest place one can stand, plus the box's own height. Every block top with room for the box
// above it within a jump of the highest stand so far raises that stand, until none does. Any
// open way that then leads past the outer blocks sideways or below them lets the player out. The
// spread ignores the box's width, so a gap too narrow to walk through still counts as a way out.
Enclosure enclosureOf(const std::vector<c2AABB>& blocks, const c2AABB& startBody, Ground ground,
                      JumpReach reach);
