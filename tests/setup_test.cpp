// scripts/setup before it builds anything: it installs what is missing with apt-get as root,
// through sudo for a user whom sudo allows (asked without a prompt first, then with one only on
// a terminal), and stops any other user with one line naming the command a root user must run,
// touching nothing. It installs only what the asked-for groups need and switches on their parts
// of the build. Every command it could run past its checks is a stand-in here that notes how it
// was called, so nothing is installed or built for real.
#include "support/commandRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// No Debian package has this name, so it is always missing.
const char* const kMissingPackage = "platformer-test-no-such-package";
// The real tools the script needs to tell what is missing and who runs it.
const char* const kRealTools = "bash env dirname dpkg-query grep nproc";
// The switches a fresh build directory gets when only the game is asked for.
const char* const kGameOnly =
    "-DBUILD_TESTING=OFF -DPLATFORMER_TOOLS=OFF -DPLATFORMER_BENCHMARKS=OFF";

// How the stand-in sudo answers: not there, refusing this user, letting them without a prompt,
// or only once they have typed their password on a terminal.
enum class Sudo { none, refuses, allows, asksForPassword };

struct SetupCase {
    const char* who;
    const char* uid;
    Sudo sudo;
    bool onTerminal;
    const char* buildParallelLevel; // CMAKE_BUILD_PARALLEL_LEVEL, or nullptr for none
    int status;
    std::vector<std::string> calls; // the stand-ins' calls; @ is the build directory, # nproc
};

// The stand-in sudo's answer to `sudo -n true` and `sudo -v`; anything else it runs.
std::string sudoBody(Sudo sudo) {
    const std::string refuse = "exit 1\n";
    const std::string allow = "exit 0\n";
    const std::string noPrompt = sudo == Sudo::allows ? allow : refuse;
    const std::string prompted = sudo == Sudo::refuses ? refuse : allow;
    return "case $1 in\n-n) " + noPrompt + ";;\n-v) " + prompted + ";;\nesac\nexec \"$@\"\n";
}

std::string replaced(std::string text, char mark, const std::string& with) {
    const size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, 1, with);
}

class Setup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        fs::create_directory(tools);
        const std::string linkTools = "for tool in " + std::string(kRealTools) +
                                      "; do ln -s \"$(command -v $tool)\" " + quoted(tools) +
                                      "/ || exit 1; done";
        ASSERT_EQ(runCommand(linkTools).status, 0);
    }

    // A command of the test's own, a shell script, on the script's PATH.
    void fake(const std::string& name, const std::string& body) {
        const fs::path script = tools / name;
        std::ofstream(script) << "#!/bin/sh\n" << body;
        fs::permissions(script,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
    // One that notes its name and arguments; one that runs another command (sudo) then runs it.
    void standIn(const std::string& name, const std::string& then = "") {
        fake(name, "echo \"" + name + " $*\" >> " + quoted(calls) + "\n" + then);
    }

    std::vector<std::string> callsMade() const {
        std::vector<std::string> lines;
        std::ifstream in(calls);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TempDirectory scratch{"setup"};
    const fs::path tools = scratch.path() / "tools";
    const fs::path calls = scratch.path() / "calls";
    const fs::path build = scratch.path() / "build";
};
} // namespace

TEST_F(Setup,
       InstallsAsRootOrThroughSudoWhereItAllowsAndOtherwiseNamesTheCommandAndTouchesNothing) {
    const std::string install = "apt-get install -y -qq --no-install-recommends";
    const std::string asRoot = "sudo env DEBIAN_FRONTEND=noninteractive " + install;
    const std::string configure = std::string("cmake -S " SOURCE_DIR " -B @ ") + kGameOnly;
    const std::vector<SetupCase> cases = {
        {"root",
         "0",
         Sudo::none,
         false,
         nullptr,
         0,
         {"apt-get update -qq", install + " " + kMissingPackage, configure,
          "cmake --build @ -j #"}},
        {"a user whom sudo allows without a prompt",
         "1000",
         Sudo::allows,
         false,
         "3",
         0,
         {"sudo -n true", "sudo apt-get update -qq", "apt-get update -qq",
          asRoot + " " + kMissingPackage, install + " " + kMissingPackage, configure,
          "cmake --build @"}},
        {"a user who types the password on a terminal",
         "1000",
         Sudo::asksForPassword,
         true,
         "3",
         0,
         {"sudo -n true", "sudo -v", "sudo apt-get update -qq", "apt-get update -qq",
          asRoot + " " + kMissingPackage, install + " " + kMissingPackage, configure,
          "cmake --build @"}},
        {"a user whom sudo would ask, with no terminal to type in",
         "1000",
         Sudo::asksForPassword,
         false,
         nullptr,
         2,
         {"sudo -n true"}},
        {"a user whom sudo refuses, on a terminal",
         "1000",
         Sudo::refuses,
         true,
         nullptr,
         2,
         {"sudo -n true", "sudo -v"}},
        {"a user without sudo", "1000", Sudo::none, false, nullptr, 2, {}},
    };
    // What nproc says in the script's own bare environment (OMP_NUM_THREADS would change it).
    const CommandRun processors = runCommand("env -i nproc");
    ASSERT_EQ(processors.lines.size(), 1u);
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.who);
        fs::remove(calls);
        fs::remove_all(build);
        fake("id", "echo " + std::string(c.uid) + "\n");
        standIn("apt-get");
        standIn("cmake");
        fs::remove(tools / "sudo");
        if (c.sudo != Sudo::none) {
            standIn("sudo", sudoBody(c.sudo));
        }
        std::string command = "env -i PATH=" + quoted(tools) + " BUILD_DIR=" + quoted(build) +
                              " SETUP_GROUPS=game EXTRA_PACKAGES=" + kMissingPackage;
        if (c.buildParallelLevel != nullptr) {
            command += " CMAKE_BUILD_PARALLEL_LEVEL=" + std::string(c.buildParallelLevel);
        }
        command += " " SOURCE_DIR "/scripts/setup";
        // script(1) gives the command a terminal of its own; its lines come back ended by \r\n.
        command = c.onTerminal ? "script -qec " + shellQuoted(command) + " /dev/null"
                               : command + " < /dev/null";
        CommandRun run = runCommand(command);
        for (std::string& line : run.lines) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
        }
        EXPECT_EQ(run.status, c.status) << printed(run);

        std::vector<std::string> expected;
        for (const std::string& call : c.calls) {
            expected.push_back(
                replaced(replaced(call, '@', build.string()), '#', processors.lines[0]));
        }
        EXPECT_EQ(callsMade(), expected);

        if (c.status == 2) {
            ASSERT_EQ(run.lines.size(), 1u) << printed(run);
            const std::string& line = run.lines[0];
            EXPECT_NE(line.find("as root"), std::string::npos) << line;
            EXPECT_NE(line.find("apt-get update && apt-get install --no-install-recommends "),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find(kMissingPackage), std::string::npos) << line;
            EXPECT_FALSE(fs::exists(build));
        }
    }
}

// The game needs a handful of packages; the workshop's (the Tiled editor, the packaging
// checks, ImageMagick, the test and benchmark libraries) come only with the groups that use them.
TEST_F(Setup, TheGameAloneListsNoneOfTheToolsTestsOrPackagingPackages) {
    const auto listed = [&](const std::string& groups) {
        const CommandRun run = runCommand("env -i PATH=" + quoted(tools) + " SETUP_LIST_ONLY=1 " +
                                          groups + " " SOURCE_DIR "/scripts/setup");
        EXPECT_EQ(run.status, 0) << printed(run);
        return run.lines;
    };
    const std::vector<std::string> workshop = {
        "tiled",       "lintian",           "imagemagick", "libgtest-dev", "libbenchmark-dev",
        "libxml2-dev", "nlohmann-json3-dev"};
    const std::vector<std::string> game = listed("SETUP_GROUPS=game");
    for (const char* needed : {"libglfw3-dev", "libimgui-dev", "python3-glad", "cmake"}) {
        EXPECT_NE(std::find(game.begin(), game.end(), needed), game.end()) << needed;
    }
    for (const std::string& package : workshop) {
        EXPECT_EQ(std::find(game.begin(), game.end(), package), game.end()) << package;
    }
    // Every group asked for, as a bare scripts/setup does: the whole workshop, the game's too.
    const std::vector<std::string> all = listed("");
    for (const std::vector<std::string>* packages : {&workshop, &game}) {
        for (const std::string& package : *packages) {
            EXPECT_NE(std::find(all.begin(), all.end(), package), all.end()) << package;
        }
    }
    const CommandRun unknown = runCommand("env -i PATH=" + quoted(tools) +
                                          " SETUP_GROUPS=games " SOURCE_DIR "/scripts/setup");
    EXPECT_EQ(unknown.status, 2) << printed(unknown);
    EXPECT_EQ(unknown.lines.size(), 1u) << printed(unknown);
    EXPECT_EQ(callsMade(), std::vector<std::string>{});
}

// The groups switch on the parts they build; a switch none of them needs starts off in a fresh
// build directory and keeps its value in one configured before, so the game run in the tests'
// build leaves it a build for the tests, and the tests switch theirs back on in the game's.
TEST_F(Setup, SwitchesOnWhatTheGroupsBuildAndLeavesTheOtherSwitchesOfAConfiguredBuildAlone) {
    struct SwitchCase {
        const char* groups;
        const char* cache; // the build directory's CMakeCache.txt, or nullptr for a fresh one
        const char* switches;
    };
    const std::vector<SwitchCase> cases = {
        {"game", nullptr, kGameOnly},
        {"test", nullptr, "-DBUILD_TESTING=ON -DPLATFORMER_TOOLS=ON -DPLATFORMER_BENCHMARKS=OFF"},
        {"edit package", nullptr,
         "-DBUILD_TESTING=OFF -DPLATFORMER_TOOLS=ON -DPLATFORMER_BENCHMARKS=OFF"},
        {"game",
         "BUILD_TESTING:BOOL=ON\nPLATFORMER_TOOLS:BOOL=ON\nPLATFORMER_BENCHMARKS:BOOL=OFF\n", ""},
        {"bench", "BUILD_TESTING:BOOL=OFF\nPLATFORMER_TOOLS:BOOL=OFF\n",
         "-DPLATFORMER_BENCHMARKS=ON"},
        {"test edit package bench fuzz shots", nullptr,
         "-DBUILD_TESTING=ON -DPLATFORMER_TOOLS=ON -DPLATFORMER_BENCHMARKS=ON"},
    };
    fake("id", "echo 0\n");
    standIn("apt-get");
    standIn("cmake");
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.groups) + (c.cache == nullptr ? ", fresh" : ", configured"));
        fs::remove(calls);
        fs::remove_all(build);
        if (c.cache != nullptr) {
            fs::create_directory(build);
            std::ofstream(build / "CMakeCache.txt") << c.cache;
        }
        const CommandRun run =
            runCommand("env -i PATH=" + quoted(tools) + " BUILD_DIR=" + quoted(build) +
                       " SETUP_GROUPS=" + shellQuoted(c.groups) + " " SOURCE_DIR "/scripts/setup");
        EXPECT_EQ(run.status, 0) << printed(run);
        std::vector<std::string> configured;
        for (const std::string& call : callsMade()) {
            if (call.rfind("cmake -S", 0) == 0) {
                configured.push_back(call);
            }
        }
        const std::string switches = *c.switches == '\0' ? "" : std::string(" ") + c.switches;
        EXPECT_EQ(configured, std::vector<std::string>{"cmake -S " SOURCE_DIR " -B " +
                                                       build.string() + switches});
    }
}
