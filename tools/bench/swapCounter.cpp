// Preloaded into a GLFW program (LD_PRELOAD) to time its frames without changing it: wraps
// glfwSwapBuffers, notes when each swap was asked for, and at exit writes what it saw, with the
// process's peak resident memory, to the file named by SWAPCOUNT_OUT.
//
// While the program runs, the same file holds a short progress line, rewritten at the first
// frame and then about once a second, so a script can tell when enough frames have been drawn.
// If SWAPCOUNT_LAUNCH_US holds the wall-clock time, in microseconds, at which the program was
// started (bash's $EPOCHREALTIME without the dot), the time to the first frame is recorded too.
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct GLFWwindow;

namespace {
using SwapBuffers = void (*)(GLFWwindow*);

int64_t nowNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One field of /proc/self/status, in kB, or -1.
long statusKb(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

struct Recorder {
    const char* outPath = std::getenv("SWAPCOUNT_OUT");
    int64_t loadedNs = nowNs(CLOCK_MONOTONIC);
    int64_t launchUs = -1;     // wall clock, when the launching shell exec'd the program
    int64_t firstFrameUs = -1; // wall clock, when the first swap returned
    long firstFrameHwmKb = -1; // peak resident memory when the first frame was shown
    int64_t lastProgressNs = 0;
    // CPU time of the drawing thread alone and of the whole process (the driver's worker threads
    // with it), at the first swap and at the latest.
    int64_t firstThreadCpuNs = 0, lastThreadCpuNs = 0;
    int64_t firstProcessCpuNs = 0, lastProcessCpuNs = 0;
    std::vector<int64_t> swapNs; // monotonic, when each swap was asked for

    Recorder() {
        if (const char* launch = std::getenv("SWAPCOUNT_LAUNCH_US")) {
            launchUs = std::strtoll(launch, nullptr, 10);
        }
        // Enough for an hour at 100 fps before the vector ever reallocates mid-run.
        swapNs.reserve(1 << 19);
    }

    void writeProgress(int64_t now) {
        lastProgressNs = now;
        if (outPath == nullptr) {
            return;
        }
        if (FILE* out = std::fopen(outPath, "w")) {
            std::fprintf(out, "running frames=%zu seconds=%.3f\n", swapNs.size(),
                         static_cast<double>(now - swapNs.front()) / 1e9);
            std::fclose(out);
        }
    }

    void swapped(int64_t askedNs) {
        swapNs.push_back(askedNs);
        const int64_t now = nowNs(CLOCK_MONOTONIC);
        lastThreadCpuNs = nowNs(CLOCK_THREAD_CPUTIME_ID);
        lastProcessCpuNs = nowNs(CLOCK_PROCESS_CPUTIME_ID);
        if (swapNs.size() == 1) {
            firstThreadCpuNs = lastThreadCpuNs;
            firstProcessCpuNs = lastProcessCpuNs;
            firstFrameUs = nowNs(CLOCK_REALTIME) / 1000;
            firstFrameHwmKb = statusKb("VmHWM");
            writeProgress(now);
        } else if (now - lastProgressNs >= 1000000000) {
            writeProgress(now);
        }
    }

    ~Recorder() {
        if (outPath == nullptr) {
            return;
        }
        FILE* out = std::fopen(outPath, "w");
        if (out == nullptr) {
            return;
        }
        std::fprintf(out, "done\n");
        std::fprintf(out, "frames %zu\n", swapNs.size());
        if (launchUs >= 0 && firstFrameUs >= 0) {
            std::fprintf(out, "launch_to_first_frame_ms %.3f\n",
                         static_cast<double>(firstFrameUs - launchUs) / 1e3);
        }
        if (!swapNs.empty()) {
            std::fprintf(out, "preload_to_first_swap_ms %.3f\n",
                         static_cast<double>(swapNs.front() - loadedNs) / 1e6);
        }
        std::fprintf(out, "thread_cpu_ms %.3f\n",
                     static_cast<double>(lastThreadCpuNs - firstThreadCpuNs) / 1e6);
        std::fprintf(out, "process_cpu_ms %.3f\n",
                     static_cast<double>(lastProcessCpuNs - firstProcessCpuNs) / 1e6);
        std::fprintf(out, "first_frame_vmhwm_kb %ld\n", firstFrameHwmKb);
        std::fprintf(out, "vmhwm_kb %ld\n", statusKb("VmHWM"));
        std::fprintf(out, "vmrss_kb %ld\n", statusKb("VmRSS"));
        // When each swap was asked for, in ms since the first; the CPU times above span the same
        // stretch, from the first swap to the last.
        std::fprintf(out, "swaps_ms");
        for (int64_t ns : swapNs) {
            std::fprintf(out, " %.3f", static_cast<double>(ns - swapNs.front()) / 1e6);
        }
        std::fprintf(out, "\n");
        std::fclose(out);
    }
};

Recorder& recorder() {
    // Made when the library is loaded (below), so it outlives the program's own statics and
    // writes its report after everything else has shut down.
    static Recorder instance;
    return instance;
}

[[maybe_unused]] const bool madeAtLoad = (recorder(), true);
} // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    const int64_t asked = nowNs(CLOCK_MONOTONIC);
    real(window);
    recorder().swapped(asked);
}
