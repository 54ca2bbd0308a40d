// scripts/test on a stand-in suite: its tests run with TMPDIR, HOME and the XDG folders in one
// private folder under the system's temporary one, and that folder goes when the run ends,
// however it ends: the suite passing or failing, a test leaving behind a folder it made
// read-only, or the run stopped from the keyboard while a test is still running.
#include "support/commandRun.h"
#include "support/testFiles.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// What the stand-in suite's one test does after noting the folders it was given.
struct SuiteCase {
    const char* name;
    const char* test; // shell commands
    bool interrupted; // Ctrl-C reaches the run while the test is under way
    bool passes;
};

class TestScript : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        // The script and the virtual display's, as they are; setup and the build stand in, so
        // nothing is installed or built and the suite is the one test below.
        fs::create_directories(root.path() / "scripts");
        for (const char* script : {"scripts/test", "scripts/xvfb-session"}) {
            fs::copy_file(fs::path(SOURCE_DIR) / script, root.path() / script);
        }
        std::ofstream(root.path() / "scripts/setup") << "#!/bin/sh\nexit 0\n";
        fs::permissions(root.path() / "scripts/setup", fs::perms::owner_all);
        fs::create_directories(systemTemp());
        fs::create_directories(build());
        // The superuser may remove what nobody else could, so it runs the script as nobody.
        if (::geteuid() == 0) {
            const passwd* account = getpwnam("nobody");
            ASSERT_NE(account, nullptr) << "no account nobody to run the script as";
            asNobody = *account;
            const CommandRun owned = runCommand("chown -R nobody " + quoted(root.path()) +
                                                " && chmod 755 " + quoted(root.path()));
            ASSERT_EQ(owned.status, 0) << printed(owned);
        }
    }

    fs::path systemTemp() const { return root.path() / "tmp"; }
    fs::path build() const { return root.path() / "build"; }
    fs::path record() const { return root.path() / "folders-seen"; }
    fs::path started() const { return root.path() / "started"; }

    void writeSuite(const std::string& test) {
        const std::string noteFolders = "printf '%s\\n' \"$TMPDIR\" \"$HOME\" \"$XDG_RUNTIME_DIR\" "
                                        "\"$XDG_CACHE_HOME\" >" +
                                        quoted(record()) + " && touch " + quoted(started());
        std::ofstream(build() / "CTestTestfile.cmake")
            << "add_test(standin /bin/sh -c [==[" << noteFolders << " && " << test << "]==])\n";
    }

    // Runs scripts/test in a process group of its own, with the system's temporary folder
    // pointed here; with interrupt, sends the group Ctrl-C's signal once the test has started.
    // Returns the script's exit status, or -1 when it never ended.
    int runScript(bool interrupt) {
        const std::string log = (root.path() / "script.log").string();
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            setenv("TMPDIR", systemTemp().c_str(), 1);
            setenv("BUILD_DIR", build().c_str(), 1);
            if (asNobody && (setgid(asNobody->pw_gid) != 0 || setuid(asNobody->pw_uid) != 0)) {
                _exit(126);
            }
            const std::string script = (root.path() / "scripts/test").string();
            execl("/bin/bash", "bash", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
        int raw = 0;
        bool ended = false;
        const auto end = [&] { return ended = ended || waitpid(pid, &raw, WNOHANG) == pid; };
        if (interrupt) {
            EXPECT_TRUE(waitFor(
                "the stand-in test to start", WaitLimit::command,
                [&] { return fs::exists(started()); }, end));
            kill(-pid, SIGINT);
        }
        EXPECT_TRUE(waitFor("scripts/test to end", WaitLimit::command, end)) << contentsOf(log);
        if (!ended) {
            kill(-pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        scriptSaid = contentsOf(log);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

    std::vector<std::string> foldersSeen() const {
        std::istringstream lines(contentsOf(record()));
        std::vector<std::string> folders;
        for (std::string line; std::getline(lines, line);) {
            folders.push_back(line);
        }
        return folders;
    }

    TempDirectory root{"testScript"};
    std::optional<passwd> asNobody;
    std::string scriptSaid;
};
} // namespace

TEST_F(TestScript, ItsPrivateFolderGoesHoweverTheRunEnds) {
    const SuiteCase cases[] = {
        {"a passing suite", "exit 0", false, true},
        {"a failing suite", "exit 1", false, false},
        {"files in every folder it was given",
         "touch \"$TMPDIR/file\" && mkdir -p \"$XDG_CACHE_HOME/tool\" && touch "
         "\"$XDG_CACHE_HOME/tool/file\" \"$XDG_RUNTIME_DIR/socket\" \"$HOME/.history\"",
         false, true},
        // As the import's tests leave a folder they lock to check that its map is refused.
        {"a locked folder holding a read-only one",
         "mkdir -p \"$TMPDIR/locked/inner\" && touch \"$TMPDIR/locked/inner/file\" && chmod 500 "
         "\"$TMPDIR/locked/inner\" && chmod 0 \"$TMPDIR/locked\"",
         false, true},
        {"Ctrl-C while a test runs", "sleep 600", true, false},
    };
    for (const SuiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(record());
        fs::remove(started());
        writeSuite(c.test);
        const int status = runScript(c.interrupted);

        const std::vector<std::string> folders = foldersSeen();
        ASSERT_EQ(folders.size(), 4u) << "the stand-in test did not run\n" << scriptSaid;
        const fs::path privateFolder = fs::path(folders[0]).parent_path();
        EXPECT_EQ(privateFolder.parent_path(), systemTemp()) << folders[0];
        for (const std::string& folder : folders) {
            EXPECT_EQ(folder.rfind(privateFolder.string() + "/", 0), 0u)
                << folder << " is not in the private folder " << privateFolder;
        }
        EXPECT_FALSE(fs::exists(privateFolder)) << "left behind\n" << scriptSaid;
        EXPECT_EQ(entriesIn(systemTemp()), 0u) << scriptSaid;
        EXPECT_EQ(status == 0, c.passes) << "status " << status << "\n" << scriptSaid;
        // Whatever a faulty run left is cleared, so the next case starts from nothing.
        runCommand("chmod -R u+rwx " + quoted(systemTemp()) + " && rm -rf " + quoted(systemTemp()) +
                   "/*");
    }
}
