// A player's first minute, on the private virtual display: the real binary, real key events,
// and what ends up on screen.
#include "game.h"
#include "player.h"
#include "sceneStart.h"

#include "glContext.h"
#include "support/desktopEntry.h"
#include "support/gameProcess.h"
#include "support/installedGame.h"
#include "support/pictures.h"
#include "support/runtimeTreeCopy.h"
#include "support/testFiles.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr double startUpTimeout = WaitLimit::window;
constexpr int playerScreenX = 960, playerScreenY = 790;
// The player's body on screen: its collision box around the centre the camera holds.
constexpr int bodyLeft = playerScreenX - 46, bodyRight = playerScreenX + 46;
constexpr int bodyTop = playerScreenY - 46, feet = playerScreenY + 96;
// How far ground comparisons search: up and down (a jump needs only a clear rise, not its top),
// and sideways after a landing (one block).
constexpr int maxGroundRise = 150;  // px
constexpr int maxLandingNudge = 32; // px
// How far a walk can slide sideways between two looks at the screen.
constexpr int maxSlide = 150; // px
// The start hill's top, from the player's box to where the box would go over its left edge.
constexpr int hillLeftOfPlayer = 218; // px
// A cloud of the largest scale on the fastest step.
constexpr double fastestCloud = 10.0 / 3.0; // px/s

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The player's sheet as the game draws it: 48 px tiles magnified four times onto the 192 px
// sprite, upright, tile t in column t mod 10 of row t / 10 - 1 from the top.
class PlayerSheet {
public:
    PlayerSheet() {
        const std::string file = gameBinDirectory() + "/../art/player/playerAnim.png";
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (data != nullptr) {
            rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
            stbi_image_free(data);
        }
    }

    bool loaded() const { return !rgba.empty(); }

    // The tiles of the player on the ground: walking, idle and running.
    static std::vector<int> groundTiles() {
        std::vector<int> tiles;
        for (int tile = 40; tile < 48; ++tile) {
            tiles.push_back(tile);
        }
        for (int tile = 50; tile < 56; ++tile) {
            tiles.push_back(tile);
        }
        for (int tile = 80; tile < 94; ++tile) {
            tiles.push_back(tile);
        }
        return tiles;
    }

    struct Match {
        int tile = -1;
        bool mirrored = false;
        double share = 0.0; // of the tile's drawn texels, those the screen shows in their colour
    };

    // The ground tile, as on the sheet or mirrored, that the player's sprite on screen shows.
    Match shownIn(const Screenshot& shot) const {
        Match best;
        for (int tile : groundTiles()) {
            for (bool mirrored : {false, true}) {
                const double share = shareShown(shot, tile, mirrored);
                if (share > best.share) {
                    best = {tile, mirrored, share};
                }
            }
        }
        return best;
    }

private:
    static constexpr int columns = 10;
    static constexpr int tileSide = 48;     // px on the sheet
    static constexpr int magnification = 4; // 192 px on screen
    // Texels the shader draws; the rest are discarded and show what lies behind.
    static constexpr int drawnAlpha = 128;
    static constexpr int sameColour = 24; // summed over the channels

    double shareShown(const Screenshot& shot, int tile, bool mirrored) const {
        const int x0 = tile % columns * tileSide, y0 = (tile / columns - 1) * tileSide;
        const int spriteLeft = playerScreenX - tileSide * magnification / 2;
        const int spriteTop = playerScreenY - tileSide * magnification / 2;
        long drawn = 0, shown = 0;
        for (int v = 0; v < tileSide; ++v) {
            for (int u = 0; u < tileSide; ++u) {
                const unsigned char* texel =
                    &rgba[(static_cast<size_t>(y0 + v) * width + x0 + u) * 4];
                if (texel[3] < drawnAlpha) {
                    continue;
                }
                // The middle of the texel's square on screen, clear of rounding at its edges.
                const int su = mirrored ? tileSide - 1 - u : u;
                const Rgb pixel = shot.at(spriteLeft + su * magnification + magnification / 2,
                                          spriteTop + v * magnification + magnification / 2);
                ++drawn;
                shown += std::abs(pixel.r - texel[0]) + std::abs(pixel.g - texel[1]) +
                             std::abs(pixel.b - texel[2]) <=
                         sameColour;
            }
        }
        return drawn == 0 ? 0.0 : static_cast<double>(shown) / drawn;
    }

    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        game = std::make_unique<GameProcess>(binDirectory(), true, program());
        window = display.waitForWindow("Game", startUpTimeout, [this] { return !game->running(); });
        ASSERT_NE(window, 0u) << game->output() << game->errors();
        settled = stillScene();
        settledAt = std::chrono::steady_clock::now();
    }

    // The most a cloud can have drifted on its own since the scene settled: no more time can
    // have passed in the game than on the clock.
    double cloudDriftSinceSettled() const {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - settledAt).count();
        return fastestCloud * seconds;
    }

    // How far the ground beside the player moved between two screenshots, within `most`.
    PictureShift groundShift(const Screenshot& before, const Screenshot& after,
                             PictureShift most) const {
        return terrainShift(before, after, groundLeft, groundRight, feet - 20, feet + 40, most);
    }
    int groundRise(const Screenshot& before, const Screenshot& after) const {
        return groundShift(before, after, {0, maxGroundRise}).dy;
    }
    // How far the terrain below the player moved sideways between two screenshots, within `most`:
    // negative when the player went right.
    int sideShift(const Screenshot& before, const Screenshot& after, int most) const {
        return horizontalShift(before, after, feet + 8, before.height - 8, most, bodyLeft - 60,
                               bodyRight + 60);
    }

    // What must hold still: the ground beside the player (it neither rises nor falls), the
    // terrain below it (it no longer slides sideways, as at the end of a walk), or both.
    enum class Still { ground, terrainBelow, both };

    // The first screenshot after which the scene has held still for a while under open sky. A
    // loaded machine can take seconds to load the scene or to play a jump through (the frame time
    // is capped, so the game slows down), so no fixed pause is long enough. A walk that ends at a
    // ledge has open sky beside the player, where only the terrain below can be watched.
    Screenshot stillScene(Still what = Still::ground) {
        constexpr int stillLooks = 3;
        Screenshot previous;
        int still = 0;
        Screenshot last = display.grabUntil(
            [&](const Screenshot& current) {
                const bool skyShown =
                    drawnShare(current, 0, 0, current.width, playerScreenY - 200) < 0.9;
                const bool held =
                    previous.width > 0 &&
                    (what == Still::terrainBelow || groundRise(previous, current) == 0) &&
                    (what == Still::ground || sideShift(previous, current, maxSlide) == 0);
                still = skyShown && held ? still + 1 : 0;
                previous = current;
                return still == stillLooks;
            },
            startUpTimeout);
        EXPECT_EQ(still, stillLooks) << "the scene never held still";
        return last;
    }

    // What a stopped game shows: the server may still be showing what the game swapped just
    // before it stopped, so the screen is looked at until two looks in a row agree.
    Screenshot lastFrameShown() {
        Screenshot previous = display.grab();
        return display.grabUntil(
            [&](const Screenshot& shot) {
                const bool same = shot.rgb == previous.rgb;
                previous = shot;
                return same;
            },
            WaitLimit::input);
    }

    // Lets the game run for a moment at a time and looks at it stopped, until `shows` accepts
    // what it shows, so that the game does not play on while a slow look is made. The game is
    // left stopped, on the frame returned.
    Screenshot runUntil(const std::string& what, double runFor,
                        const std::function<bool(const Screenshot&)>& shows) {
        Screenshot shot;
        bool first = true;
        EXPECT_TRUE(waitFor(
            what, WaitLimit::input,
            [&] {
                if (!first) {
                    game->resume();
                }
                first = false;
                pause(runFor);
                return game->stop() && shows(shot = lastFrameShown());
            },
            [this] { return !game->running(); }))
            << "the game ended or could not be stopped";
        return shot;
    }

    void quit() {
        // Held until the game ends: a frame on a loaded machine can outlast a short press.
        display.pressKey("Escape");
        const bool ended = game->waitForExit(startUpTimeout);
        display.releaseKey("Escape");
        ASSERT_TRUE(ended) << "Escape did not end the game";
        EXPECT_EQ(game->exitStatus(), 0) << game->errors();
    }

    // The strip of ground the comparisons watch, on screen: right of the player and clear of its
    // sprite, unless a test's level has something else there.
    int groundLeft = bodyRight + 20;
    int groundRight = bodyRight + 300;

    // Where the game runs: the build's own tree, unless a test lays out a level of its own.
    virtual std::string binDirectory() { return gameBinDirectory(); }
    // What starts it: the built binary itself, unless a test starts it another way.
    virtual std::string program() { return GAME_PATH; }

    // Sky, clouds, the ground and the player where the camera holds it, as the first frames show.
    void expectStartScene(const Screenshot& shot) {
        EXPECT_GT(drawnShare(shot, bodyLeft, bodyTop, bodyRight, feet), 0.25) << "no player";
        EXPECT_GT(drawnShare(shot, bodyLeft, feet + 8, bodyRight, shot.height), 0.95)
            << "no ground under the player";
        long sky = 0, cloud = 0;
        for (int y = 0; y < playerScreenY - 200; y += 2) {
            for (int x = 0; x < shot.width; x += 2) {
                Rgb colour = shot.at(x, y);
                sky += isSky(colour);
                cloud += isCloud(colour);
            }
        }
        EXPECT_GT(sky, 100000) << "no open sky";
        EXPECT_GT(cloud, 500) << "no clouds";
    }

    VirtualDisplay display;
    std::unique_ptr<GameProcess> game;
    XWindow window = 0;
    Screenshot settled; // the player standing at the start, once the scene holds still
    std::chrono::steady_clock::time_point settledAt;
};
} // namespace

TEST_F(PlayTest, StartUpPrintsOnlyTheCloudLinesAndEscapeQuits) {
    quit();
    std::istringstream output(game->output());
    int lines = 0;
    for (std::string line; std::getline(output, line); ++lines) {
        EXPECT_TRUE(isCloudLine(line)) << "unexpected output: " << line;
    }
    EXPECT_EQ(lines, 51);
}

TEST_F(PlayTest, FirstFramesShowSkyCloudsTerrainAndThePlayerWhereTheCameraHoldsIt) {
    settled.savePng(std::string(BUILD_DIR) + "/first-frame.png");
    expectStartScene(settled);
    quit();
}

TEST_F(PlayTest, HoldingDWalksRightWithCloudsFollowingAtAFifth) {
    const Screenshot& before = settled;
    // Held until the walk shows, looked at with the game stopped so that it does not walk on to
    // the hill's edge for as long as a look takes, and looked at again once the slide has ended.
    constexpr int walkShown = 160;    // px
    constexpr double lookEvery = 0.1; // s of the game running between looks
    display.pressKey("d");
    runUntil("the terrain to slide by", lookEvery,
             [&](const Screenshot& shot) { return sideShift(before, shot, 700) <= -walkShown; });
    display.releaseKey("d");
    game->resume();
    const Screenshot after = stillScene(Still::terrainBelow);
    const double drift = cloudDriftSinceSettled();
    after.savePng(std::string(BUILD_DIR) + "/after-walking.png");

    int terrainShift = sideShift(before, after, 700);
    EXPECT_LT(terrainShift, -150) << "the terrain should move left as the player walks right";
    EXPECT_GT(terrainShift, -700);
    int cloudShift = horizontalShift(before, after, 0, 300, 160);
    // Clouds also drift right on their own, by as much as the time the test took allows.
    EXPECT_GE(cloudShift, terrainShift / 5.0 - 4.0) << "terrain moved " << terrainShift;
    EXPECT_LE(cloudShift, terrainShift / 5.0 + 4.0 + drift)
        << "terrain moved " << terrainShift << ", clouds may have drifted " << drift << " px";
    EXPECT_GT(drawnShare(after, bodyLeft, bodyTop, bodyRight, feet), 0.25)
        << "the camera keeps the player in place";
    quit();
}

TEST_F(PlayTest, HoldingAWalksLeftDrawnMirrored) {
    const PlayerSheet sheet;
    ASSERT_TRUE(sheet.loaded());
    const Screenshot& before = settled;
    const PlayerSheet::Match standing = sheet.shownIn(before);
    ASSERT_GT(standing.share, 0.9) << "no player's tile where the camera holds the player";
    EXPECT_FALSE(standing.mirrored) << "the player starts facing as drawn on the sheet";

    // A short walk, so that the player stays on the start hill: held until a walking tile shows
    // and the terrain has moved a little, looked at with the game stopped so that it does not
    // walk on for as long as a look takes.
    constexpr int walkShown = 40;     // px
    constexpr double lookEvery = 0.1; // s of the game running between looks
    auto walkingTile = [](int tile) { return tile >= 40 && tile < 48; };
    display.pressKey("a");
    const Screenshot walking =
        runUntil("a walking tile and the terrain moving", lookEvery, [&](const Screenshot& shot) {
            return walkingTile(sheet.shownIn(shot).tile) &&
                   sideShift(before, shot, hillLeftOfPlayer + 40) >= walkShown;
        });
    display.releaseKey("a");
    game->resume();
    const Screenshot after = stillScene(Still::both);
    after.savePng(std::string(BUILD_DIR) + "/after-walking-left.png");

    const PlayerSheet::Match step = sheet.shownIn(walking);
    EXPECT_TRUE(walkingTile(step.tile)) << "tile " << step.tile << " shown while A is held";
    EXPECT_TRUE(step.mirrored) << "walking left is drawn mirrored";
    const PlayerSheet::Match resting = sheet.shownIn(after);
    EXPECT_GT(resting.share, 0.9);
    EXPECT_GE(resting.tile, 50) << "not idle";
    EXPECT_LT(resting.tile, 56) << "not idle";
    EXPECT_TRUE(resting.mirrored) << "the player keeps facing left once it stops";

    const int terrainShift = sideShift(before, after, hillLeftOfPlayer + 40);
    EXPECT_GT(terrainShift, 20) << "the terrain should move right as the player walks left";
    EXPECT_LT(terrainShift, hillLeftOfPlayer);
    quit();
}

TEST_F(PlayTest, AStalledFrameIsSimulatedAsOneCappedFrame) {
    // The game's own numbers, from a player as the game makes it.
    ASSERT_NE(ensureGlContext(), nullptr);
    const Player tuning(SceneStart::playerStart, SceneStart::playerSize);
    const float walking = tuning.maxWalkingSpeed, slowing = tuning.hDeacceleration;
    constexpr double stall = 1.5;         // s, fifteen times the cap
    constexpr int sameSpot = 2;           // px, rounding of the camera and of the comparison
    constexpr int walkedToFullSpeed = 50; // px; a walk reaches its cap within 46 px at any rate
    constexpr double lookEvery = 0.3;     // s of the game running between looks

    // D is let go of while the game stands still, so after the stall the player slides to rest in
    // a known distance, and the resting scene tells how long the stalled frame was. The slide is
    // shortest when every frame is as long as the cap allows; the stalled frame, one capped frame,
    // moves it at walking speed less one capped step.
    float least = 0.0f;
    for (float speed = walking - slowing * maxFrameTime; speed > 0.0f;
         speed -= slowing * maxFrameTime) {
        least += speed * maxFrameTime;
    }
    // At most two frames still see D held: the one under way when the game stopped, and the
    // stalled one, when the key's release arrives after that frame polled. The slide from walking
    // speed is longest in the limit of short frames.
    const float most = 2.0f * walking * maxFrameTime + walking * walking / (2.0f * slowing);

    // Looked at stopped until the walk has reached its cap; the looks take long on a loaded
    // machine, and the game must not walk on meanwhile, or it would reach the end of the hill.
    display.pressKey("d");
    int walked = 0;
    const Screenshot stalled =
        runUntil("the walk to reach its cap", lookEvery, [&](const Screenshot& shot) {
            walked = -sideShift(settled, shot, maxSlide * 2);
            return walked >= walkedToFullSpeed;
        });
    display.releaseKey("d");
    ASSERT_GE(walked, walkedToFullSpeed);
    // The stall itself is what is tested: the game stands still for this long by the clock.
    pause(stall);
    game->resume();
    const Screenshot after = stillScene(Still::both);
    stalled.savePng(std::string(BUILD_DIR) + "/stalled.png");
    after.savePng(std::string(BUILD_DIR) + "/after-the-stall.png");

    const int moved = -sideShift(stalled, after, static_cast<int>(walking * stall) + maxSlide);
    EXPECT_GE(moved, least - sameSpot)
        << "the slide stopped short, as a stalled frame longer than the cap would stop it dead";
    EXPECT_LE(moved, most + sameSpot)
        << "the scene moved further than one capped frame and a slide, as for the whole stall";
    quit();
}

TEST_F(PlayTest, SpaceJumpsAndTheCameraRisesWithThePlayer) {
    const Screenshot& standing = settled;
    // Held until the jump shows, so that even a slow frame sees the key down.
    constexpr int clearRise = 40; // px
    display.pressKey("space");
    const Screenshot inAir = display.grabUntil(
        [&](const Screenshot& shot) { return groundRise(standing, shot) > clearRise; },
        startUpTimeout);
    display.releaseKey("space");
    const int highest = groundRise(standing, inAir);
    EXPECT_GT(highest, clearRise)
        << "the ground should drop on screen while the player is in the air";
    Screenshot landed = stillScene();
    landed.savePng(std::string(BUILD_DIR) + "/after-landing.png");
    // A long frame can land the player deep in the ground, where a block under an edge of its box
    // pushes it sideways; the height it comes back to is what counts here.
    const PictureShift moved = groundShift(standing, landed, {maxLandingNudge, maxGroundRise});
    EXPECT_EQ(moved.dy, 0) << "the player lands back on the ground it started on (moved "
                           << moved.dx << " px sideways)";
    quit();
}

// The shipped level cut short just right of the start hill, where its right end wall now stands,
// so a player reaches that wall in a few steps. The ground watched is the hill top left of the
// player: right of it stand the wall's bricks, the same every block up, and then open sky.
class PlayAtTheEndWall : public PlayTest {
protected:
    PlayAtTheEndWall() {
        groundLeft = bodyLeft - 330;
        groundRight = bodyLeft - 70;
    }

    std::string binDirectory() override {
        constexpr size_t columnsKept = 45; // the start hill ends at column 44
        constexpr size_t wallColumns = 2;  // the end wall's thickness
        const std::string level = tree.file("../terrainFile/terrain.txt").string();
        std::ifstream in(level);
        std::ostringstream cut;
        for (std::string line; std::getline(in, line);) {
            std::istringstream codes(line);
            std::vector<std::string> row;
            for (std::string code; codes >> code;) {
                row.push_back(code);
            }
            std::vector<std::string> kept(row.begin(), row.begin() + columnsKept);
            kept.insert(kept.end(), row.end() - wallColumns, row.end());
            for (const std::string& code : kept) {
                cut << code << ' ';
            }
            cut << '\n';
        }
        std::ofstream(level, std::ios::trunc) << cut.str();
        return tree.bin().string();
    }

    RuntimeTreeCopy tree;
};

TEST_F(PlayAtTheEndWall, JumpingAgainstItNeverClimbsIt) {
    // Walking first, and then at the wall once the ground stops sliding by with D still held.
    const PlayerSheet sheet;
    ASSERT_TRUE(sheet.loaded());
    display.pressKey("d");
    display.grabUntil(
        [&](const Screenshot& shot) {
            const int tile = sheet.shownIn(shot).tile;
            return tile >= 40 && tile < 48;
        },
        startUpTimeout);
    Screenshot atWall = stillScene(Still::both);
    atWall.savePng(std::string(BUILD_DIR) + "/at-the-end-wall.png");

    // Hold D against the wall and jump again and again: each jump comes back to the same floor.
    // Space is held until the jump shows and the next waits for the landing, so every one is a
    // jump from the floor however slowly the game runs.
    constexpr int clearRise = 40; // px
    int highest = 0;
    auto rise = [&](const Screenshot& shot) {
        const int dy = groundShift(atWall, shot, {4, 300}).dy;
        highest = std::max(highest, dy);
        return dy;
    };
    for (int jump = 0; jump < 10; ++jump) {
        SCOPED_TRACE(::testing::Message() << "jump " << jump);
        display.pressKey("space");
        display.grabUntil([&](const Screenshot& shot) { return rise(shot) > clearRise; },
                          WaitLimit::input);
        display.releaseKey("space");
        display.grabUntil([&](const Screenshot& shot) { return rise(shot) == 0; },
                          WaitLimit::input);
    }
    display.releaseKey("d");
    Screenshot after = stillScene();
    after.savePng(std::string(BUILD_DIR) + "/after-wall-jumps.png");

    EXPECT_GT(highest, 40) << "the player never jumped";
    EXPECT_LE(highest, 220) << "the player rose above one jump";
    EXPECT_GT(drawnShare(after, bodyLeft, feet + 8, bodyRight, after.height), 0.95)
        << "no ground under the player";
    EXPECT_EQ(groundShift(atWall, after, {8, maxGroundRise}).dy, 0)
        << "the player ended on other ground than the floor at the wall";
    quit();
}

// The installed game, started as a menu starts it: the command its desktop entry names, run from
// a directory that has nothing to do with it. The tree is a user's own, installed in place, so
// the command runs exactly as it stands; with INSTALLED_GAME_ROOT it is the package's tree, which
// stands in for / (the build moved away), so the command runs from there.
class PlayInstalled : public PlayTest {
protected:
    void SetUp() override {
        ASSERT_EQ(installed.failure(), "");
        ASSERT_FALSE(elsewhere.path().empty());
        command = entry.command();
        ASSERT_EQ(command.size(), 1u) << "Exec=" << entry.value("Exec");
        PlayTest::SetUp();
    }
    std::string binDirectory() override { return elsewhere.path().string(); }
    std::string program() override { return installed.onThisMachine(command[0]).string(); }

    InstalledGame installed{InstallPlace::homeFolder};
    DesktopEntry entry{installed.desktopEntry()};
    std::vector<std::string> command;
    TempDirectory elsewhere{"elsewhere"};
};

TEST_F(PlayInstalled, TheMenuCommandStartsTheLevelFromAnUnrelatedDirectoryAndEscapeQuits) {
    EXPECT_EQ(display.windowClass(window), entry.value("StartupWMClass"));
    expectStartScene(settled);
    quit();
}

// The same user's tree started as a shell starts it: by the command in bin/, the link to the
// launcher that a PATH holding ~/.local/bin finds.
class PlayFromHomeBin : public PlayInstalled {
protected:
    std::string program() override { return (installed.prefix() / "bin/platformer").string(); }
};

TEST_F(PlayFromHomeBin, TheCommandInBinStartsTheLevelAndEscapeQuits) {
    expectStartScene(settled);
    quit();
}
