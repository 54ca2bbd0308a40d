/*
 * Keeps two editing sessions out of one working folder. A flock on the folder covers only the
 * check of edit.lock and the writing of this process's identity into it, and is released before
 * the command runs. From then on the record itself marks the session, and it is removed once the
 * command ends.
 */
#include "session/editSession.h"

#include "session/apartRun.h"
#include "session/processIdentity.h"
#include "session/toolFile.h"
#include "toolStatus.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr size_t longestLock = 8192;
constexpr int signalledBase = 128; // a shell's status for a command a signal ended

int runCommand(const std::vector<std::string>& command) {
    const pid_t child = ::fork();
    if (child == 0) {
        becomeCommand(command);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return ToolStatus::unusable;
        }
    }
    // A command that exits with 3 gives 3; one ended by SIGTERM, signal 15, gives 128 + 15 = 143.
    return WIFSIGNALED(status) ? signalledBase + WTERMSIG(status) : WEXITSTATUS(status);
}
} // namespace

int holdEditSession(const std::string& folder, const std::vector<std::string>& command) {
    const fs::path lock = fs::path(folder) / "edit.lock";
    // Sessions that start together take turns here. Without it, both could read the lock before
    // either wrote it, and both would go on.
    const int turn = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (turn < 0 || ::flock(turn, LOCK_EX) != 0) {
        return unusableBecause("cannot open the working folder " + folder);
    }
    const std::optional<ProcessIdentity> self = identityOf(::getpid());
    const std::optional<std::string> text = readToolFile(lock, longestLock);
    const std::optional<ProcessIdentity> holder = text ? identityInRecord(*text) : std::nullopt;
    if (holder && self && holder->executable == self->executable && stillRuns(*holder)) {
        ::close(turn);
        return unusableBecause("this level is open in Tiled already, from the scripts/edit-level "
                               "of process " +
                               std::to_string(holder->pid) +
                               ": go on there, or close that Tiled first");
    }
    const std::string why = self ? writeToolFile(lock, recordOf(*self)) : "cannot tell who I am";
    ::close(turn);
    if (!why.empty()) {
        return unusableBecause(why);
    }
    const int status = runCommand(command);
    const std::optional<std::string> still = readToolFile(lock, longestLock);
    // Only a lock that still holds this process's record is removed; one that another session has
    // written since stays. self has a value here, as its absence returned above.
    if (still && still == recordOf(*self)) {
        std::error_code error;
        fs::remove(lock, error);
    }
    return status;
}
