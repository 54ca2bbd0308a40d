#pragma once

#include "collision/c2.h"
#include "world.h"

#include <glm/glm.hpp>

#include <vector>

class Enemy;
class Player;

// The world's blocks filed by where they lie, so that a frame can be resolved against just the
// blocks its actors could meet. A block whose box an actor's box never meets changes nothing in
// the collision pass, so a pass over these, kept in the world's own order, leaves the actors
// exactly as the pass over every block does: a search on a level of a million blocks steps as
// fast as one on a small level.
class NearbyBlocks {
public:
    // Keeps a reference to the world: the world must outlive this.
    explicit NearbyBlocks(World& world);

    // The game's own frame (advanceActors) over the blocks the actors can meet in it. The world
    // holds just those blocks while the frame runs.
    void advanceActors(Player*& player, Enemy*& enemy, float dt);

    // Every block whose box meets one of the areas, in the world's order. The list is this one's
    // own, rewritten by the next call.
    std::vector<Object*>& meeting(const std::vector<c2AABB>& areas);

private:
    int cellOf(int column, int row) const { return row * columns + column; }
    int columnAt(float x) const;
    int rowAt(float y) const;
    // The blocks meeting one area, in the world's order, into into.
    void pickMeeting(const c2AABB& area, std::vector<int>& into) const;

    World& world;
    glm::vec2 origin{0.0f};     // world px of the first cell's top-left corner
    glm::vec2 cellSize{1.0f};   // px, a block's size
    int columns = 0, rows = 0;  // cells
    std::vector<int> cellStart; // per cell, where its blocks begin in filed; then the end
    std::vector<int> filed;     // the world's block indices, cell by cell
    bool inReadingOrder = true; // filed lists the blocks in the world's own order
    std::vector<int> picked, onePicked, merged;
    std::vector<Object*> found;
};
