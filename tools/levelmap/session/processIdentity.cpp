/*
 * Tells one process from a later one that got the same id, by pairing the id with the start time
 * and executable read from /proc. recordOf and identityInRecord turn that identity into a line of
 * text and back, so that a lock can name a process across runs. stillRuns compares a record with
 * the present, and endProcess signals through a pidfd after that check.
 */
#include "session/processIdentity.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr int startTimeField = 22; // of /proc/PID/stat, counted from 1
// The 64 beyond the path leave room for the two numbers, their spaces and the newline.
constexpr size_t longestRecord = PATH_MAX + 64;

std::string linkTarget(const std::string& link) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    // readlink does not report a cut, so a result that fills the buffer counts as no target.
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) {
        return std::string();
    }
    target.resize(static_cast<size_t>(length));
    return target;
}
} // namespace

bool ProcessIdentity::operator==(const ProcessIdentity& other) const {
    return pid == other.pid && startTime == other.startTime && executable == other.executable;
}

std::optional<ProcessIdentity> identityOf(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream in(folder + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) {
        return std::nullopt;
    }
    // The command's name, field 2, may hold spaces and parentheses: the fields after it start
    // after its last ")".
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state, field;
    fields >> state;
    // The state just read is field 3. The loop drops fields 4 to 21 and stops before reading
    // another, so the next read takes field 22, the start time.
    for (int number = 4; number < startTimeField && fields >> field; ++number) {
    }
    ProcessIdentity process;
    process.pid = pid;
    // A zombie keeps its stat entry until its parent waits for it, yet it counts as ended here.
    if (state == "Z" || state == "X" || !(fields >> process.startTime)) {
        return std::nullopt;
    }
    process.executable = linkTarget(folder + "/exe");
    if (process.executable.empty()) {
        return std::nullopt;
    }
    return process;
}

bool stillRuns(const ProcessIdentity& recorded) {
    const std::optional<ProcessIdentity> now = identityOf(recorded.pid);
    return now && *now == recorded;
}

std::string recordOf(const ProcessIdentity& process) {
    return std::to_string(process.pid) + " " + std::to_string(process.startTime) + " " +
           process.executable + "\n";
}

std::optional<ProcessIdentity> identityInRecord(const std::string& record) {
    if (record.size() > longestRecord || record.empty() || record.back() != '\n' ||
        record.find('\n') != record.size() - 1) {
        return std::nullopt;
    }
    std::istringstream in(record);
    long long pid = 0;
    ProcessIdentity process;
    // Read as a long long so that an id too large for pid_t, such as 2147483648, is refused by the
    // range check and not narrowed to another number.
    if (!(in >> pid) || pid <= 0 || pid > INT_MAX || in.get() != ' ' ||
        !(in >> process.startTime) || in.get() != ' ') {
        return std::nullopt;
    }
    std::getline(in, process.executable);
    if (process.executable.empty() || process.executable.front() != '/') {
        return std::nullopt;
    }
    process.pid = static_cast<pid_t>(pid);
    // The numbers must be written as recordOf writes them: no sign, no leading zeros.
    if (recordOf(process) != record) {
        return std::nullopt;
    }
    return process;
}

// The caller owns the descriptor and closes it; a negative result means there is none.
int pidfdOf(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// A pidfd turns readable when its process ends, so this works for processes that are not children.
// False means the limit passed or the poll failed.
bool waitForEnd(int pidfd, int limitMs) {
    pollfd watch{pidfd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watch, 1, limitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool endProcess(const ProcessIdentity& recorded, int limitMs) {
    const int pidfd = pidfdOf(recorded.pid);
    if (pidfd < 0) {
        return true;
    }
    // Checked once the pidfd holds the process: the id cannot pass to another process now.
    bool ended = true;
    if (stillRuns(recorded)) {
        const bool signalled = ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
        // ESRCH means the process ended between the check and the signal, which is as good as
        // ending it. Nothing stronger than SIGTERM is sent, so a process that ignores it gives
        // false after limitMs.
        ended = signalled ? waitForEnd(pidfd, limitMs) : errno == ESRCH;
    }
    ::close(pidfd);
    return ended;
}
