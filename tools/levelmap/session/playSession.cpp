#include "session/playSession.h"

#include "session/processIdentity.h"
#include "session/toolFile.h"
#include "stageCommand.h"
#include "toolStatus.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr int endLimitMs = 10000; // for an earlier game to end once asked to
constexpr int startWatchMs = 500; // a game that ends within it did not start
constexpr size_t longestLock = 8192;
// coreutils' stdbuf library: preloaded, it makes the game's standard output line-buffered.
const char* const lineBuffering = "/usr/libexec/coreutils/libstdbuf.so";
const char* const bootId = "/proc/sys/kernel/random/boot_id";
const char* const stoppedLine = "stopped\n";
constexpr size_t longestLevel = 64 << 20; // bytes: far past any level the game plays

// The build the tool runs from: its bin/ holds the game, its shaders and art lie beside it.
fs::path toolFolder() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

std::string resolved(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? std::string() : real.string();
}

struct PlayTree {
    fs::path root;
    fs::path level() const { return root / "terrainFile" / "terrain.txt"; }
    fs::path bin() const { return root / "bin"; }
    fs::path lock() const { return root / "play.lock"; }
    fs::path log() const { return root / "play.log"; }
};

// What a lock holds: the game (none once the tree was stopped), the start of the play that
// started it or of the stop, and the boot both count their start from.
struct LockRecord {
    std::optional<ProcessIdentity> game;
    unsigned long long playStart = 0;
    std::string boot;
};

std::string lockText(const LockRecord& record) {
    return (record.game ? recordOf(*record.game) : stoppedLine) + std::to_string(record.playStart) +
           "\n" + record.boot + "\n";
}

// The kernel's id of this boot: process start times count from the boot.
std::string thisBoot() {
    const std::optional<std::string> id = readToolFile(bootId, longestLock);
    return id && !id->empty() ? id->substr(0, id->find('\n')) : std::string("unknown");
}

std::optional<LockRecord> recordIn(const PlayTree& tree) {
    const std::optional<std::string> text = readToolFile(tree.lock(), longestLock);
    const size_t firstLine = text ? text->find('\n') : std::string::npos;
    if (firstLine == std::string::npos) {
        return std::nullopt;
    }
    LockRecord record;
    const std::string first = text->substr(0, firstLine + 1);
    record.game = identityInRecord(first);
    std::istringstream rest(text->substr(firstLine + 1));
    if ((!record.game && first != stoppedLine) || !(rest >> record.playStart >> record.boot) ||
        lockText(record) != *text) {
        return std::nullopt;
    }
    return record;
}

// Whether the record is of a play or a stop that came after a play that started at playStart.
bool cameLater(const LockRecord& record, unsigned long long playStart) {
    return record.boot == thisBoot() && record.playStart > playStart;
}

// Whether the lock's game is the tree's own: the build's game, running from the tree's bin/.
bool isTreesGame(const ProcessIdentity& game, const PlayTree& tree) {
    std::error_code error;
    return game.executable == resolved(toolFolder() / "game") &&
           fs::read_symlink("/proc/" + std::to_string(game.pid) + "/cwd", error).string() ==
               resolved(tree.bin()) &&
           stillRuns(game);
}

// Plays and stops of one tree take turns: a lock on its folder, held while a game is ended and
// another started, never while a game plays. Released when the descriptor closes.
int takeTurn(const PlayTree& tree) {
    const int fd = ::open(tree.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// Empty when the recorded game is gone or was not the tree's; otherwise why it is still there.
std::string endRecordedGame(const PlayTree& tree, const std::optional<LockRecord>& record) {
    if (!record || !record->game || !isTreesGame(*record->game, tree) ||
        endProcess(*record->game, endLimitMs)) {
        return std::string();
    }
    return "an earlier game in " + tree.root.string() + " does not end (process " +
           std::to_string(record->game->pid) + ")";
}

// Why the tree cannot take a play, before anything is made: empty when it can.
std::string whyNotATree(const PlayTree& tree) {
    for (const fs::path& place : {tree.root, tree.root / "terrainFile", tree.bin()}) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(place, error);
        if (fs::exists(status) && place != tree.root && fs::is_symlink(status)) {
            return "the scratch folder " + place.string() +
                   " is a link, not a folder of the tree's own";
        }
        if (fs::exists(status) && !fs::is_directory(fs::status(place, error))) {
            return "the scratch folder " + place.string() + " is not a folder";
        }
    }
    for (const fs::path& place : {tree.lock(), tree.log()}) {
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(place, error))) {
            return place.string() + " is a folder, where the tree keeps a file";
        }
    }
    fs::path madeIn = tree.root;
    std::error_code error;
    while (!fs::exists(fs::symlink_status(madeIn, error)) && madeIn.has_parent_path() &&
           madeIn != madeIn.parent_path()) {
        madeIn = madeIn.parent_path();
    }
    if (!fs::is_directory(madeIn, error) || ::access(madeIn.c_str(), W_OK | X_OK) != 0) {
        return "cannot make the scratch folder " + tree.root.string() + " in " + madeIn.string();
    }
    return std::string();
}

// A link of the tree's own, made anew unless it already names its target.
bool linkInTree(const fs::path& target, const fs::path& at) {
    std::error_code error;
    if (fs::read_symlink(at, error) == target) {
        return true;
    }
    if (fs::is_directory(fs::symlink_status(at, error))) {
        return false;
    }
    fs::remove(at, error);
    fs::create_symlink(target, at, error);
    return !error;
}

std::string makeRuntimeLinks(const PlayTree& tree) {
    const fs::path bin = toolFolder(), runtime = bin.parent_path();
    const bool made = linkInTree(runtime / "shaders", tree.root / "shaders") &&
                      linkInTree(runtime / "art", tree.root / "art") &&
                      linkInTree(bin / "art", tree.bin() / "art") &&
                      linkInTree(bin / "game", tree.bin() / "game");
    return made ? std::string()
                : "cannot link the build's game, art and shaders into " + tree.root.string();
}

// The log, made anew with what staging said by the one atomic replace and opened without following
// a link, so the game writes nowhere but there.
int freshLog(const PlayTree& tree, const std::string& said) {
    if (!writeToolFile(tree.log(), said).empty()) {
        return -1;
    }
    return ::open(tree.log().c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
}

void say(int fd, const std::string& line) {
    const std::string text = "play: " + line + "\n";
    if (fd >= 0 && ::write(fd, text.data(), text.size()) < 0) {
        return;
    }
}

// The game, in a session of its own, from the tree's bin/ where its relative paths resolve, its
// output line by line into the log (through coreutils' stdbuf library, when it is there) so that
// what it said is there even when it is ended. Returns once the game's own executable runs, or it
// failed to: the kernel closes the pipe the game holds as it executes it.
pid_t startGame(const PlayTree& tree, int log) {
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t game = ::fork();
    if (game == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (::setsid() < 0 || ::chdir(tree.bin().c_str()) != 0 || nothing < 0 ||
            ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(log, STDOUT_FILENO) < 0 ||
            ::dup2(log, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        if (::access(lineBuffering, R_OK) == 0) {
            const char* preloaded = std::getenv("LD_PRELOAD");
            const std::string preload = preloaded && *preloaded
                                            ? std::string(preloaded) + ":" + lineBuffering
                                            : std::string(lineBuffering);
            ::setenv("LD_PRELOAD", preload.c_str(), 1);
            ::setenv("_STDBUF_O", "L", 1);
        }
        ::execl("./game", "./game", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char nothing = 0;
    while (game > 0 && ::read(started[0], &nothing, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    return game;
}

unsigned long long ownStart() {
    const std::optional<ProcessIdentity> self = identityOf(::getpid());
    return self ? self->startTime : 0;
}

// The part of a play that goes on apart from whoever asked for it: it reports into the log.
// said is what staging the level said: a refusal when there is no level.
// held is the tree's turn when the caller took it already, or -1.
int playApart(const PlayTree& tree, const std::optional<std::string>& level,
              const std::string& said, unsigned long long playStart, int held) {
    const int turn = held >= 0 ? held : takeTurn(tree);
    if (turn < 0) {
        return ToolStatus::unusable;
    }
    const std::optional<LockRecord> earlier = recordIn(tree);
    // A play that started after this one, by the kernel's clock, plays its map already; a stop
    // that came after it ended the session this play was asked for in.
    if (earlier && cameLater(*earlier, playStart) && !earlier->game) {
        writeToolFile(tree.log(),
                      said +
                          "play: the editing session ended before this play's game could start\n");
        return ToolStatus::fine;
    }
    if (earlier && cameLater(*earlier, playStart) && isTreesGame(*earlier->game, tree)) {
        return ToolStatus::fine;
    }
    if (!level) {
        writeToolFile(tree.log(), said);
        return ToolStatus::unusable;
    }
    std::string why = endRecordedGame(tree, earlier);
    if (why.empty()) {
        why = writeToolFile(tree.level(), *level);
    }
    if (why.empty()) {
        why = makeRuntimeLinks(tree);
    }
    const int log = freshLog(tree, said);
    if (!why.empty() || log < 0) {
        say(log, why.empty() ? "cannot write " + tree.log().string() : why);
        return ToolStatus::unusable;
    }
    const pid_t game = startGame(tree, log);
    if (game <= 0) {
        say(log, "the game did not start");
        return ToolStatus::unusable;
    }
    // A game that is gone already is never recorded: it ended as it started.
    const int pidfd = pidfdOf(game);
    std::optional<ProcessIdentity> started = identityOf(game);
    bool recorded = false;
    if (started && pidfd >= 0) {
        started->executable = resolved(toolFolder() / "game");
        why = writeToolFile(tree.lock(), lockText({*started, playStart, thisBoot()}));
        if (!why.empty()) {
            say(log, why);
        }
        recorded = why.empty();
    }
    ::close(turn);
    if (recorded && !waitForEnd(pidfd, startWatchMs)) {
        return ToolStatus::fine;
    }
    int status = 0;
    ::waitpid(game, &status, 0);
    // A game ended by a newer play, or closed at once, is no failure.
    const int again = recorded ? takeTurn(tree) : -1;
    const std::optional<LockRecord> now = recorded ? recordIn(tree) : std::nullopt;
    const bool stillThisPlays =
        !recorded || (now && now->game && now->game->pid == game && now->playStart == playStart);
    if (stillThisPlays && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        say(log, "the game ended as it started (" +
                     (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status))) +
                     "): its last words are above");
    }
    if (again >= 0) {
        ::close(again);
    }
    return ToolStatus::fine;
}

PlayTree treeAt(const std::string& path) {
    return {fs::absolute(path).lexically_normal()};
}
} // namespace

namespace {
// The map's level staged for the tree: nothing, having said why in one line, when the map or the
// tree is refused. The map is staged away from the tree, so that a refused map leaves nothing
// there.
std::optional<std::string> stagedLevel(const std::string& mapPath, const PlayTree& tree,
                                       bool fromHere) {
    const std::string why = whyNotATree(tree);
    if (!why.empty()) {
        unusableBecause(why);
        return std::nullopt;
    }
    const char* temporaryFolder = std::getenv("TMPDIR");
    std::string staging =
        std::string(temporaryFolder && *temporaryFolder ? temporaryFolder : "/tmp") +
        "/play-map.XXXXXX";
    if (::mkdtemp(staging.data()) == nullptr) {
        unusableBecause("cannot make a temporary folder");
        return std::nullopt;
    }
    const fs::path staged = fs::path(staging) / "terrain.txt";
    const int status = fromHere ? stageLevelToPlayFromHere(mapPath, staged.string())
                                : stageLevelOfMap(mapPath, staged.string());
    std::optional<std::string> level = readToolFile(staged, longestLevel);
    std::error_code error;
    fs::remove_all(staging, error);
    if (status != ToolStatus::fine) {
        return std::nullopt;
    }
    fs::create_directories(tree.level().parent_path(), error);
    fs::create_directories(tree.bin(), error);
    if (!level || error) {
        unusableBecause("cannot make the scratch folder " + tree.root.string());
        return std::nullopt;
    }
    return level;
}
} // namespace

int stageIntoTree(const std::string& mapPath, const std::string& treePath) {
    if (treePath.empty()) {
        return unusableBecause("no scratch folder given");
    }
    const PlayTree tree = treeAt(treePath);
    const std::optional<std::string> level = stagedLevel(mapPath, tree, false);
    if (!level) {
        return ToolStatus::unusable;
    }
    const std::string why = writeToolFile(tree.level(), *level);
    return why.empty() ? ToolStatus::fine : unusableBecause(why);
}

int playMap(const std::string& mapPath, const std::string& treePath) {
    if (treePath.empty()) {
        return unusableBecause("no scratch folder given");
    }
    const PlayTree tree = treeAt(treePath);
    const fs::path game = toolFolder() / "game";
    if (::access(game.c_str(), X_OK) != 0) {
        return unusableBecause("no game in " + toolFolder().string() +
                               " (build it with scripts/setup)");
    }
    const std::string why = whyNotATree(tree);
    if (!why.empty()) {
        return unusableBecause(why);
    }
    const unsigned long long playStart = ownStart();
    // The tree's turn, taken now when no other play or stop holds it, passes to the part that
    // goes on apart: a stop that comes after this returns then waits for this play's game, and
    // ends it. A turn someone holds is waited for apart, never here.
    std::error_code error;
    fs::create_directories(tree.root, error);
    int held = ::open(tree.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) != 0) {
        ::close(held);
        held = -1;
    }
    std::cout << std::flush;
    // Apart from the caller at once, even before the map is read: its own session, no
    // descriptor of the caller's, and nobody to wait for it, so an editor that quits the moment
    // after has no child to lose. What staging says goes into the log, in memory until then.
    const pid_t apart = ::fork();
    if (apart < 0) {
        return unusableBecause("cannot start the game apart");
    }
    if (apart == 0) {
        // No descriptor of the caller's but the turn.
        if (held > 3) {
            ::close_range(3, static_cast<unsigned>(held) - 1, 0);
        }
        ::close_range(held >= 3 ? static_cast<unsigned>(held) + 1 : 3, ~0u, 0);
        const int nothing = ::open("/dev/null", O_RDONLY);
        const int said = ::memfd_create("staging", MFD_CLOEXEC);
        if (::setsid() < 0 || nothing < 0 || said < 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
            ::dup2(said, STDOUT_FILENO) < 0 || ::dup2(said, STDERR_FILENO) < 0) {
            ::_exit(ToolStatus::unusable);
        }
        const std::optional<std::string> level = stagedLevel(mapPath, tree, true);
        std::cout << std::flush;
        std::cerr << std::flush;
        ::lseek(said, 0, SEEK_SET);
        std::string text(64 * 1024, '\0');
        const ssize_t length = ::read(said, text.data(), text.size());
        text.resize(length > 0 ? static_cast<size_t>(length) : 0);
        ::_exit(playApart(tree, level, text, playStart, held));
    }
    std::cout << "Playing " << mapPath << " apart from Tiled (terrain.txt and the map are not "
              << "touched); Escape ends the game.\n"
              << "The game's own messages, or why the map cannot be played, go to "
              << tree.log().string() << "." << std::endl;
    return ToolStatus::fine;
}

int stopGame(const std::string& treePath) {
    const PlayTree tree = treeAt(treePath);
    std::error_code error;
    if (treePath.empty() || !fs::is_directory(fs::symlink_status(tree.root, error))) {
        return ToolStatus::fine;
    }
    const int turn = takeTurn(tree);
    std::string why = endRecordedGame(tree, recordIn(tree));
    // A play asked for before the stop that has yet to take its turn gives way to it.
    if (why.empty()) {
        why = writeToolFile(tree.lock(), lockText({std::nullopt, ownStart(), thisBoot()}));
    }
    if (turn >= 0) {
        ::close(turn);
    }
    return why.empty() ? ToolStatus::fine : unusableBecause(why);
}
