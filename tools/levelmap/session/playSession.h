#pragma once

#include <string>

// The game a play tree plays, as the level tool runs it from Tiled's "Play this map". A play
// tree is a run-time tree of the tool's own around a staged level: TREE/terrainFile/terrain.txt,
// TREE/bin with the build's game and art linked in, the build's shaders and art beside it, and
// two files, TREE/play.lock (which game plays, and which play started it) and TREE/play.log
// (the game's own messages, and what a play could not say before it returned).
//
// A game is ended only when it provably is the one a play of this tree started: the lock's
// process id, its start time as the kernel records it and its executable (the build's game) all
// match, and it runs in this tree's bin/. A lock that is junk, a link, or names any other process
// ends nothing.

// levelmap --play MAP TREE: returns at once, before the map is even read, so that an editor
// that runs it can quit the moment after: a tree it cannot use is one line on standard error
// and the status 2, and nothing is made. The rest goes on apart from the caller, in a session of
// its own that holds no descriptor of the caller's: the map's level is staged (from its "play
// from here" marker when it holds one), the earlier game ended, the level written and the game
// started in a session of its own. A map it refuses leaves the game playing and says why in the
// log. Of two plays started together the later one's map is played. A game that ends as it
// starts says so in the log.
int playMap(const std::string& mapPath, const std::string& treePath);

// levelmap --stage-into MAP TREE: the map's level, auto-tiled, at TREE/terrainFile/terrain.txt
// for a check, with the same refusals as --play, before anything is made.
int stageIntoTree(const std::string& mapPath, const std::string& treePath);

// levelmap --stop TREE: ends the game a play of TREE started, when it still runs, and records
// the stop in the lock, so that a play asked for before it (whose editor has quit since) starts
// no game and says so in the log. Exits 0, or 2 when the game would not end.
int stopGame(const std::string& treePath);
