// scripts/setup before it builds anything: it installs what is missing with apt-get as root,
// through sudo for a user who has it, and stops a user who has neither with one line naming the
// command a root user must run, touching nothing. Every command it could run past its checks is a
// stand-in here that notes how it was called, so nothing is installed or built for real.
#include "support/commandRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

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

struct SetupCase {
    const char* who;
    const char* uid;
    bool hasSudo;
    const char* buildParallelLevel; // CMAKE_BUILD_PARALLEL_LEVEL, or nullptr for none
    int status;
    std::vector<std::string> calls; // the stand-ins' calls; @ is the build directory, # nproc
};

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

TEST_F(Setup, InstallsAsRootOrThroughSudoAndOtherwiseNamesTheCommandAndTouchesNothing) {
    const std::string install = "apt-get install -y -qq --no-install-recommends";
    const std::vector<SetupCase> cases = {
        {"root",
         "0",
         false,
         nullptr,
         0,
         {"apt-get update -qq", install + " " + kMissingPackage, "cmake -S " SOURCE_DIR " -B @",
          "cmake --build @ -j #"}},
        {"a user with sudo",
         "1000",
         true,
         "3",
         0,
         {"sudo apt-get update -qq", "apt-get update -qq",
          "sudo env DEBIAN_FRONTEND=noninteractive " + install + " " + kMissingPackage,
          install + " " + kMissingPackage, "cmake -S " SOURCE_DIR " -B @", "cmake --build @"}},
        {"a user without sudo", "1000", false, nullptr, 2, {}},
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
        if (c.hasSudo) {
            standIn("sudo", "exec \"$@\"\n");
        }
        std::string environment = "env -i PATH=" + quoted(tools) + " BUILD_DIR=" + quoted(build) +
                                  " EXTRA_PACKAGES=" + kMissingPackage;
        if (c.buildParallelLevel != nullptr) {
            environment += " CMAKE_BUILD_PARALLEL_LEVEL=" + std::string(c.buildParallelLevel);
        }
        const CommandRun run = runCommand(environment + " " SOURCE_DIR "/scripts/setup");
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
