// scripts/in-debian in the Debian 13 chroot it keeps: the command's status comes back, the
// command's build folder is the chroot's own, and nothing of the chroot outlives it, neither a
// mount on this machine nor a process, also when the script is killed. It needs root and the
// chroot made already (by CI's first run of it or by hand), so elsewhere it is skipped.
#include "support/commandRun.h"
#include "support/testFiles.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const char* const release = "13";

fs::path chrootFolder() {
    const char* cache = std::getenv("IN_DEBIAN_DIR");
    return fs::path(cache != nullptr ? cache : "/var/cache/platformer") /
           (std::string("debian-") + release);
}

std::string inDebian(const std::string& command) {
    return "cd " + shellQuoted(SOURCE_DIR) + " && exec scripts/in-debian " + release + " " +
           command;
}

// Every mount point of this process's mount namespace at or below the folder.
std::string mountsAt(const fs::path& folder) {
    std::ifstream in("/proc/self/mountinfo");
    std::string mounts;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" " + folder.string()) != std::string::npos) {
            mounts += line + "\n";
        }
    }
    return mounts;
}

class InDebian : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "the chroot needs root";
        }
        if (!fs::exists(chrootFolder() / ".in-debian-complete")) {
            GTEST_SKIP() << "no Debian " << release << " chroot in " << chrootFolder();
        }
    }
};
} // namespace

TEST_F(InDebian, GivesTheCommandsStatusAndItsOwnBuildFolderAndLeavesNothingMounted) {
    const std::string probe = ".in-debian-probe-" + std::to_string(getpid());
    const fs::path hostBuild = fs::path(SOURCE_DIR) / "build" / probe;
    const fs::path chrootBuild =
        fs::path(SOURCE_DIR) / (std::string("build-debian-") + release) / "tree/build" / probe;
    // The private /tmp is a mount of its own inside; the probe is written through build/.
    const CommandRun run =
        runCommand(inDebian("sh -c " + shellQuoted("awk '$5 == \"/tmp\"' /proc/self/mountinfo "
                                                   "| grep -q . && mkdir -p build && touch build/" +
                                                   probe + " && exit 3")));
    EXPECT_EQ(run.status, 3) << printed(run);
    EXPECT_FALSE(fs::exists(hostBuild)) << "the chroot built into this machine's build/";
    EXPECT_TRUE(fs::exists(chrootBuild)) << printed(run);
    fs::remove(hostBuild);
    fs::remove(chrootBuild);
    EXPECT_EQ(mountsAt(chrootFolder()), "");
}

TEST_F(InDebian, KilledItTakesTheCommandAndItsMountsAlong) {
    // A sleep of a length no other process has (this test's process id in it, for a run of the
    // suite beside another), found by its command line. It starts once the chroot has what
    // scripts/setup names, which may take a while on a first run.
    const std::string mark = "sleep 86399." + std::to_string(getpid());
    const std::string script = "mark='" + mark + "'\n" + inDebian(mark) + R"( >/dev/null 2>&1 &
pid=$!
running() { pgrep -f -x "$mark" >/dev/null; }
until running; do
    kill -0 "$pid" 2>/dev/null || exit 4
    sleep 0.1
done
kill -KILL "$pid"
wait "$pid" || true
)";
    const CommandRun run = runCommand("bash -c " + shellQuoted(script));
    ASSERT_NE(run.status, 4) << "scripts/in-debian ended before the command started";
    EXPECT_TRUE(
        waitFor("the command to end with the killed scripts/in-debian", WaitLimit::command,
                [&] { return runCommand("pgrep -f -x " + shellQuoted(mark)).status != 0; }));
    EXPECT_EQ(mountsAt(chrootFolder()), "");
}
