// scripts/setup before it builds anything: it installs what is missing with apt-get as root,
// through sudo for a user whom sudo allows (asked without a prompt first, then with one only on
// a terminal), and stops any other user with one line naming the command a root user must run,
// touching nothing. Before it installs, and so before sudo asks for a password, it says what it
// installs, and apt's own output goes to a log. It installs only what the asked-for groups need
// and switches on their parts of the build. Every command it could run past its checks is a
// stand-in here that notes how it was called, so nothing is installed or built for real.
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
const char* const kRealTools = "bash env dirname dpkg-query grep nproc awk wc mkdir tail";
// What apt-get prints of its own, which goes to the log and not to the terminal.
const char* const kAptSays = "apt-get's own progress";
// What the stand-in sudo shows when it asks for the password.
const char* const kPasswordPrompt = "[sudo] password:";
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

// The stand-in sudo's answer to `sudo -n true` and `sudo -v`, which asks on the terminal as sudo
// does, whatever its caller does with the output; anything else it runs.
std::string sudoBody(Sudo sudo) {
    const std::string refuse = "exit 1\n";
    const std::string allow = "exit 0\n";
    const std::string noPrompt = sudo == Sudo::allows ? allow : refuse;
    const std::string prompted = sudo == Sudo::refuses ? refuse : allow;
    return "case $1 in\n-n) " + noPrompt + ";;\n-v) echo '" + kPasswordPrompt + "' >/dev/tty; " +
           prompted + ";;\nesac\nexec \"$@\"\n";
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
        // Never through a link to the real tool.
        fs::remove(script);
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
    // apt waits a while for the locks of another apt or unattended-upgrades.
    const std::string waitForLocks = " -o DPkg::Lock::Timeout=600";
    const std::string update = "apt-get update -qq" + waitForLocks;
    const std::string install = "apt-get install -y -qq --no-install-recommends" + waitForLocks;
    const std::string asRoot = "sudo env DEBIAN_FRONTEND=noninteractive " + install;
    const std::string plan =
        std::string("apt-get -s -qq install --no-install-recommends ") + kMissingPackage;
    const std::string configure = std::string("cmake -S " SOURCE_DIR " -B @ ") + kGameOnly;
    const std::vector<SetupCase> cases = {
        {"root",
         "0",
         Sudo::none,
         false,
         nullptr,
         0,
         {plan, update, install + " " + kMissingPackage, configure, "cmake --build @ -j #"}},
        {"a user whom sudo allows without a prompt",
         "1000",
         Sudo::allows,
         false,
         "3",
         0,
         {"sudo -n true", plan, "sudo " + update, update, asRoot + " " + kMissingPackage,
          install + " " + kMissingPackage, configure, "cmake --build @"}},
        {"a user who types the password on a terminal",
         "1000",
         Sudo::asksForPassword,
         true,
         "3",
         0,
         {"sudo -n true", plan, "sudo -v", "sudo " + update, update, asRoot + " " + kMissingPackage,
          install + " " + kMissingPackage, configure, "cmake --build @"}},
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
         {"sudo -n true", plan, "sudo -v"}},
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
        // apt's plan and its lists' sizes: 3 MB to fetch, 7000 KiB unpacked.
        standIn("apt-get", std::string("echo \"") + kAptSays +
                               "\"\n[ \"$1\" != -s ] || echo 'Inst " + kMissingPackage +
                               " (1.0 Debian:13 [amd64])'\n");
        fake("apt-cache",
             "printf 'Package: %s\\nSize: 3000000\\nInstalled-Size: 7000\\n' \"$3\"\n");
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

        // One line says what is installed, and names the log, before any password prompt; apt's
        // own output stays in the log.
        const auto lineWith = [&](const std::string& text) {
            return std::find_if(run.lines.begin(), run.lines.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        const auto said =
            lineWith("scripts/setup: installing 1 Debian package (3 MB to download, 7 MB on disk)");
        const bool planned = std::find(c.calls.begin(), c.calls.end(), plan) != c.calls.end();
        EXPECT_EQ(said != run.lines.end(), planned) << printed(run);
        EXPECT_LE(said - run.lines.begin(), lineWith(kPasswordPrompt) - run.lines.begin());
        EXPECT_EQ(lineWith(kAptSays), run.lines.end()) << printed(run);
        if (c.status == 0 && said != run.lines.end()) {
            EXPECT_NE(said->find(" goes to " + (build / "setup.log").string()), std::string::npos)
                << *said;
            EXPECT_NE(contentsOf(build / "setup.log").find(kAptSays), std::string::npos);
        }

        if (c.status == 2) {
            ASSERT_EQ(run.lines.size(), planned ? 3u : 1u) << printed(run);
            const std::string& line = run.lines.back();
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

// apt-get failing shows the end of its log, named once, and stops before anything is built.
TEST_F(Setup, AFailingInstallShowsTheEndOfAptsLogAndBuildsNothing) {
    fake("id", "echo 0\n");
    standIn("apt-get",
            "case $1 in install) echo 'E: Unable to fetch some archives'; exit 100;; esac\n");
    standIn("cmake");
    const CommandRun run = runCommand(
        "env -i PATH=" + quoted(tools) + " BUILD_DIR=" + quoted(build) +
        " SETUP_GROUPS=game EXTRA_PACKAGES=" + kMissingPackage + " " SOURCE_DIR "/scripts/setup");
    EXPECT_EQ(run.status, 1) << printed(run);
    EXPECT_NE(printed(run).find("E: Unable to fetch some archives"), std::string::npos)
        << printed(run);
    for (const std::string& call : callsMade()) {
        EXPECT_NE(call.rfind("cmake", 0), 0u) << call;
    }
}

// scripts/package installs what building the package takes, not what checks it, and packs with
// every time stamp the commit's (the changelog's outside a git checkout), or the one it is given.
// Nothing counts as installed here, so the install names every package the command asks for.
TEST_F(Setup, ThePackageCommandInstallsNoLintianAndPacksWithTheCommitsTime) {
    const CommandRun optional = runCommand("for tool in git perl dpkg-parsechangelog rm ls; do "
                                           "t=$(command -v $tool) && ln -s \"$t\" " +
                                           quoted(tools) + "/; done; true");
    ASSERT_EQ(optional.status, 0);
    fake("id", "echo 0\n");
    fake("dpkg-query", "exit 1\n");
    standIn("apt-get");
    standIn("cmake");
    const fs::path packed = scratch.path() / "cpack-environment";
    fake("cpack", "env > " + quoted(packed) + "\n: > platformer_0.1.0_amd64.deb\n");

    const CommandRun commit = runCommand("git -C " SOURCE_DIR " log -1 --format=%ct 2>/dev/null");
    const CommandRun changelog =
        runCommand("dpkg-parsechangelog -l " SOURCE_DIR "/desktop/debian/changelog -STimestamp");
    const std::string commitTime =
        commit.status == 0 && commit.lines.size() == 1 ? commit.lines[0] : changelog.lines.at(0);
    for (const std::string& given : {std::string(), std::string("1234567890")}) {
        SCOPED_TRACE(given.empty() ? "no SOURCE_DATE_EPOCH" : "SOURCE_DATE_EPOCH " + given);
        fs::remove(calls);
        fs::remove(packed);
        const CommandRun run =
            runCommand("env -i PATH=" + quoted(tools) + " BUILD_DIR=" + quoted(build) +
                       (given.empty() ? "" : " SOURCE_DATE_EPOCH=" + given) +
                       " " SOURCE_DIR "/scripts/package");
        EXPECT_EQ(run.status, 0) << printed(run);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), (build / "platformer_0.1.0_amd64.deb").string());

        std::string installed;
        for (const std::string& call : callsMade()) {
            if (call.rfind("apt-get install ", 0) == 0) {
                installed = call + " ";
            }
        }
        for (const char* needed : {" dpkg-dev ", " file ", " libglfw3-dev "}) {
            EXPECT_NE(installed.find(needed), std::string::npos) << needed << " in " << installed;
        }
        for (const char* checker : {" lintian ", " appstream ", " desktop-file-utils "}) {
            EXPECT_EQ(installed.find(checker), std::string::npos) << checker << " in " << installed;
        }
        const std::string environment = "\n" + contentsOf(packed);
        EXPECT_NE(
            environment.find("\nSOURCE_DATE_EPOCH=" + (given.empty() ? commitTime : given) + "\n"),
            std::string::npos)
            << environment;
    }
}

// Every command that installs says what, on the terminal, before sudo asks for the password,
// whatever it does with the build's own output.
TEST_F(Setup, EveryCommandThatInstallsSaysWhatBeforeSudoAsksForThePassword) {
    ASSERT_EQ(runCommand("for tool in stat mktemp cat rm; do ln -s \"$(command -v $tool)\" " +
                         quoted(tools) + "/ || exit 1; done")
                  .status,
              0);
    fake("id", "echo 1000\n");
    standIn("apt-get", std::string("[ \"$1\" != -s ] || echo 'Inst ") + kMissingPackage +
                           " (1.0 Debian:13 [amd64])'\n");
    standIn("cmake");
    standIn("sudo", sudoBody(Sudo::asksForPassword));
    for (const char* command : {"scripts/edit-level", "scripts/levelmap --autotile level.txt",
                                "scripts/run", "scripts/test", "scripts/package"}) {
        SCOPED_TRACE(command);
        fs::remove_all(build);
        // The suite's own temporary folder, so that what a command makes there (scripts/test's
        // private folder, should it get that far) goes with the suite's.
        const std::string run = "env -i PATH=" + quoted(tools) + " BUILD_DIR=" + quoted(build) +
                                " TMPDIR=" + quoted(fs::temp_directory_path()) +
                                " DISPLAY=:1 EXTRA_PACKAGES=" + kMissingPackage +
                                " " SOURCE_DIR "/" + command;
        const CommandRun ran = runCommand("script -qec " + shellQuoted(run) + " /dev/null");
        const auto lineWith = [&](const std::string& text) {
            return std::find_if(ran.lines.begin(), ran.lines.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        const auto said = lineWith("scripts/setup: installing 1 Debian package");
        const auto prompt = lineWith(kPasswordPrompt);
        ASSERT_NE(prompt, ran.lines.end()) << printed(ran);
        EXPECT_LT(said - ran.lines.begin(), prompt - ran.lines.begin()) << printed(ran);
    }
}
