// levelmap --play and --stop: only the game a play of the tree started is ever ended, known by
// its process id, its start time and its executable, and nothing outside the tree is written.
// The tool runs from a bin/ of the test's own, where the game is a stand-in: a copy of bash that
// idles until it is ended, so that the kernel names bin/game as its executable, as it would the
// real game's.
#include "support/commandRun.h"
#include "support/fileEvents.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr double eventLimit = 60.0; // s: a sanitised build on two busy cores

// What the stand-in game does once bash has started: idle until it is ended, never for long
// outside a wait, so that nothing of it outlives it by more than a second.
const char* const idleGame = "while :; do sleep 1 & wait $!; done\n";

struct Identity {
    pid_t pid = 0;
    std::string start, executable;
};

// A process as /proc names it: its id, its start (field 22) and its executable.
Identity identityOf(pid_t pid) {
    Identity identity{pid, "", ""};
    std::istringstream fields(
        contentsOf("/proc/" + std::to_string(pid) + "/stat")
            .substr(contentsOf("/proc/" + std::to_string(pid) + "/stat").rfind(')') + 2));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
    }
    identity.start = field;
    std::error_code error;
    identity.executable = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return identity;
}

std::string thisBoot() {
    return contentsOf("/proc/sys/kernel/random/boot_id");
}

// A lock as a play writes it: the game, the play's start, this boot.
std::string lockFor(const Identity& process, const std::string& playStart = "0") {
    return std::to_string(process.pid) + " " + process.start + " " + process.executable + "\n" +
           playStart + "\n" + thisBoot();
}

// The tool's processes still at work for a play of the tree.
std::vector<pid_t> playsInto(const fs::path& tree) {
    return processesRunning([&](const std::string& words) {
        return words.find("--play ") != std::string::npos &&
               words.find(" " + tree.string() + " ") != std::string::npos;
    });
}

pid_t gameIn(const std::string& lock) {
    return lock.empty() ? 0 : static_cast<pid_t>(std::atol(lock.c_str()));
}

class PlaySession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        fs::create_directories(bin);
        fs::copy_file(LEVELMAP_PATH, bin / "levelmap");
        const CommandRun bash = runCommand("command -v bash");
        ASSERT_EQ(bash.lines.size(), 1u);
        fs::copy_file(bash.lines[0], bin / "game");
        fs::permissions(bin / "levelmap", fs::perms::owner_all);
        fs::permissions(bin / "game", fs::perms::owner_all);
        std::ofstream(root.path() / "idle.sh") << idleGame;
        ASSERT_EQ(runCommand(quoted(bin / "levelmap") +
                             " --to-tiled " SOURCE_DIR "/terrainFile/terrain.txt " + quoted(map) +
                             " " SOURCE_DIR "/terrainFile/terrain.tsx")
                      .status,
                  0);
    }

    void TearDown() override {
        // Every game and bystander this test started, with what they started.
        for (pid_t pid : started) {
            if (pid > 0) {
                ::kill(-pid, SIGKILL);
                ::kill(pid, SIGKILL);
            }
        }
    }

    CommandRun tool(const std::string& arguments, const std::string& game = "idle.sh") {
        return runCommand("env BASH_ENV=" + quoted(root.path() / game) + " " +
                          quoted(bin / "levelmap") + " " + arguments);
    }

    // Plays the map from the tree and returns the game its lock comes to name, once it runs.
    pid_t play(const fs::path& tree) {
        const pid_t before = gameIn(contentsOf(tree / "play.lock"));
        const CommandRun run = tool("--play " + quoted(map) + " " + quoted(tree));
        EXPECT_EQ(run.status, 0) << printed(run);
        pid_t game = 0;
        EXPECT_TRUE(waitForContents(
            tree / "play.lock",
            [&](const std::string& lock) {
                game = gameIn(lock);
                return game != 0 && game != before && processRuns(game);
            },
            eventLimit))
            << "no game came to play from " << tree;
        started.push_back(game);
        return game;
    }

    // A process of no play's, started in the tree's bin/ as a game would be.
    pid_t bystander(const fs::path& tree) {
        fs::create_directories(tree / "bin");
        const CommandRun run = runCommand("cd " + quoted(tree / "bin") +
                                          " && { sleep 300 >/dev/null 2>&1 & echo $!; }");
        const pid_t pid = run.lines.empty() ? 0 : std::stoi(run.lines[0]);
        started.push_back(pid);
        return pid;
    }

    TempDirectory root{"playSession"};
    const fs::path bin = root.path() / "build/bin";
    const fs::path map = root.path() / "map.tmx";
    std::vector<pid_t> started;
};
} // namespace

TEST_F(PlaySession, OnlyTheTreesOwnGameIsEverEnded) {
    struct Case {
        const char* name;
        // Plants what the next play finds; returns the processes that must outlive it.
        std::function<std::vector<pid_t>(const fs::path& tree, const fs::path& other)> plant;
        bool endsTheEarlierGame;
    };
    const Case cases[] = {
        {"a junk lock, a process running in the tree's bin/",
         [&](const fs::path& tree, const fs::path&) {
             const pid_t sleeper = bystander(tree);
             std::ofstream(tree / "play.lock") << "junk\n";
             return std::vector<pid_t>{sleeper};
         },
         false},
        {"a lock naming a process of no play's in the tree's bin/",
         [&](const fs::path& tree, const fs::path&) {
             const pid_t sleeper = bystander(tree);
             std::ofstream(tree / "play.lock") << lockFor(identityOf(sleeper));
             return std::vector<pid_t>{sleeper};
         },
         false},
        {"a lock naming the game of another tree",
         [&](const fs::path& tree, const fs::path& other) {
             const pid_t game = play(other);
             fs::create_directories(tree);
             fs::copy_file(other / "play.lock", tree / "play.lock");
             return std::vector<pid_t>{game};
         },
         false},
        {"a lock that is a link to another tree's",
         [&](const fs::path& tree, const fs::path& other) {
             const pid_t game = play(other);
             fs::create_directories(tree);
             fs::create_symlink(other / "play.lock", tree / "play.lock");
             return std::vector<pid_t>{game};
         },
         false},
        {"a lock naming the tree's game by its id with another start: a reused id",
         [&](const fs::path& tree, const fs::path&) {
             const pid_t game = play(tree);
             Identity reused = identityOf(game);
             reused.start = std::to_string(std::stoull(reused.start) + 1);
             fs::remove(tree / "play.lock");
             std::ofstream(tree / "play.lock") << lockFor(reused);
             return std::vector<pid_t>{game};
         },
         false},
        {"the tree's own game",
         [&](const fs::path& tree, const fs::path&) {
             play(tree);
             return std::vector<pid_t>{};
         },
         true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tree = root.path() / ("case" + std::to_string(++number)) / "tree";
        const fs::path other = tree.parent_path() / "other";
        const std::vector<pid_t> survivors = c.plant(tree, other);
        const std::string otherLock = contentsOf(other / "play.lock");
        const pid_t earlier = gameIn(contentsOf(tree / "play.lock"));
        const pid_t game = play(tree);
        if (c.endsTheEarlierGame) {
            EXPECT_TRUE(waitForProcessEnd(earlier, eventLimit)) << "the earlier game still runs";
        }
        for (pid_t survivor : survivors) {
            EXPECT_TRUE(processRuns(survivor)) << "process " << survivor << " was ended";
        }
        EXPECT_TRUE(processRuns(game));
        EXPECT_FALSE(fs::is_symlink(tree / "play.lock"));
        EXPECT_EQ(contentsOf(other / "play.lock"), otherLock) << "another tree's lock was written";
        // Stopping the tree ends its game and nothing else.
        const CommandRun stop = tool("--stop " + quoted(tree));
        EXPECT_EQ(stop.status, 0) << printed(stop);
        EXPECT_TRUE(waitForProcessEnd(game, eventLimit)) << "--stop left the game running";
        for (pid_t survivor : survivors) {
            EXPECT_TRUE(processRuns(survivor)) << "--stop ended process " << survivor;
        }
    }
}

// The game is nobody's child and in no session of its caller's: an editor that quits while it
// plays has nothing to lose, and the play has returned before the game started.
TEST_F(PlaySession, TheGamePlaysInASessionOfItsOwnAfterThePlayHasReturned) {
    const fs::path tree = root.path() / "tree";
    const pid_t game = play(tree);
    EXPECT_EQ(sessionOf(game), game) << "the game leads no session of its own";
    EXPECT_NE(sessionOf(game), sessionOf(::getpid()));
    EXPECT_EQ(identityOf(game).executable, (bin / "game").string());
    EXPECT_EQ(fs::read_symlink(tree / "bin/game"), bin / "game");
}

// Links planted at the files a play or a check writes are taken away, never written through.
TEST_F(PlaySession, LinksAtTheTreesFilesAreTakenAwayAndNothingOutsideIsWritten) {
    const fs::path outside = root.path() / "outside";
    fs::create_directories(outside);
    struct Case {
        const char* name;
        std::string arguments;
        std::vector<const char*> files; // in the tree
    };
    const fs::path tree = root.path() / "tree";
    const Case cases[] = {
        {"a play",
         "--play " + quoted(map) + " " + quoted(tree),
         {"play.lock", "play.log", "terrainFile/terrain.txt"}},
        {"a check's staging",
         "--stage-into " + quoted(map) + " " + quoted(tree),
         {"terrainFile/terrain.txt"}},
        {"the Tiled project",
         "--tiled-project " + quoted(tree) + " " + quoted(map) + " checker",
         {"terrain.tiled-project", "terrain.tiled-session"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tree);
        fs::create_directories(tree / "terrainFile");
        for (const char* file : c.files) {
            const fs::path target = outside / fs::path(file).filename();
            std::ofstream(target) << "kept\n";
            fs::create_symlink(target, tree / file);
        }
        const CommandRun run = tool(c.arguments);
        EXPECT_EQ(run.status, 0) << printed(run);
        if (c.arguments.rfind("--play", 0) == 0) {
            EXPECT_TRUE(waitForContents(
                tree / "play.lock", [](const std::string& lock) { return gameIn(lock) != 0; },
                eventLimit));
            started.push_back(gameIn(contentsOf(tree / "play.lock")));
        }
        for (const char* file : c.files) {
            EXPECT_EQ(contentsOf(outside / fs::path(file).filename()), "kept\n")
                << "written through the link at " << file;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree / file))) << file;
        }
    }
    const fs::path kept = outside / "kept.txt";
    std::ofstream(kept) << "kept\n";
    fs::create_symlink(kept, root.path() / "written.txt");
    const CommandRun write = runCommand("echo new | " + quoted(bin / "levelmap") + " --write " +
                                        quoted(root.path() / "written.txt"));
    EXPECT_EQ(write.status, 0) << printed(write);
    EXPECT_EQ(contentsOf(kept), "kept\n");
    EXPECT_EQ(contentsOf(root.path() / "written.txt"), "new\n");
}

// A game that ends as it starts says so, after its own last words, in the log: the play that
// started it returned long before.
TEST_F(PlaySession, AGameThatEndsAsItStartsSaysSoInTheLog) {
    std::ofstream(root.path() / "fails.sh") << "echo 'no display here' >&2\nexit 3\n";
    const fs::path tree = root.path() / "tree";
    const CommandRun run = tool("--play " + quoted(map) + " " + quoted(tree), "fails.sh");
    EXPECT_EQ(run.status, 0) << printed(run);
    EXPECT_TRUE(waitForContents(
        tree / "play.log",
        [](const std::string& log) {
            return log.find("play: the game ended") != std::string::npos;
        },
        eventLimit))
        << "the log never said that the game ended: " << contentsOf(tree / "play.log");
    EXPECT_EQ(contentsOf(tree / "play.log"),
              "no display here\nplay: the game ended as it started (status 3): its last words "
              "are above\n");
}

// A stop records itself: a play asked for before it, still to take its turn when the session
// ended, starts no game; the record of a stop before a reboot, whose clock started anew, stops
// nothing.
TEST_F(PlaySession, APlayAskedForBeforeAStopOfThisBootStartsNoGame) {
    struct Case {
        const char* name;
        std::string boot;
        bool plays;
    };
    const Case cases[] = {
        {"a stop of this boot", thisBoot(), false},
        {"a stop before a reboot", "00000000-0000-0000-0000-000000000000\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tree = root.path() / (c.plays ? "rebooted" : "stopped");
        fs::create_directories(tree);
        // Far later than any play this boot has started.
        std::ofstream(tree / "play.lock") << "stopped\n18446744073709551615\n" << c.boot;
        const std::string stop = contentsOf(tree / "play.lock");
        const CommandRun run = tool("--play " + quoted(map) + " " + quoted(tree));
        EXPECT_EQ(run.status, 0) << printed(run);
        for (pid_t play : playsInto(tree)) {
            EXPECT_TRUE(waitForProcessEnd(play, eventLimit)) << "the play never ended";
        }
        const pid_t game = gameIn(contentsOf(tree / "play.lock"));
        started.push_back(game);
        EXPECT_EQ(game != 0 && processRuns(game), c.plays) << contentsOf(tree / "play.lock");
        if (!c.plays) {
            EXPECT_EQ(contentsOf(tree / "play.lock"), stop);
            EXPECT_NE(contentsOf(tree / "play.log").find("the editing session ended"),
                      std::string::npos)
                << contentsOf(tree / "play.log");
        }
    }
    // --stop leaves such a record of itself.
    const fs::path tree = root.path() / "rebooted";
    EXPECT_EQ(tool("--stop " + quoted(tree)).status, 0);
    EXPECT_EQ(contentsOf(tree / "play.lock").rfind("stopped\n", 0), 0u)
        << contentsOf(tree / "play.lock");
}
