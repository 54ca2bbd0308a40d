#pragma once

class Player;
class Enemy;
class World;

// What the keyboard asks for in one frame, already read; the rules below never touch a window.
struct Controls {
    bool quit = false;  // Escape
    bool right = false; // D
    bool left = false;  // A
    bool up = false;    // W, steers the enemy only
    bool down = false;  // S, steers the enemy only
    bool run = false;   // Left Shift
    bool jump = false;  // Space
};

// Speeds, facing, speed cap and jump that the keys give this frame (quit is the caller's).
void applyControls(const Controls& keys, Player& player, Enemy& enemy, float dt);

// Moves both actors, resolves them against every block, player first, then advances their
// animations. A move longer than half a block is split into equal sub-moves with a pass after each,
// so no frame rate lets a box skip through a block.
void advanceActors(Player*& player, Enemy*& enemy, World& world, float dt);
