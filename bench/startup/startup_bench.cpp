// Starts a program, waits for its top-level window to be mapped on the X display, and reports
// the time from the start to the map and the process's peak memory. Each program runs several
// times; the median time and the largest peak are reported.
//
//   startup_bench RUNS SETTLE_MS LABEL=PROGRAM [LABEL=PROGRAM ...]
//
// SETTLE_MS: how long a program keeps running after its window is shown (so that background
// loading counts towards its peak memory) before it is stopped.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double ms = 0;
    long peakKb = 0;
};

Run runOnce(const std::string& program, int settleMs)
{
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        std::exit(2);
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    for (;;) {
        xcb_generic_event_t* event = xcb_wait_for_event(x);
        if (!event)
            break;
        const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) {
            run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    xcb_disconnect(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS SETTLE_MS LABEL=PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int settle = std::atoi(argv[2]);
    std::printf("%-28s %12s %12s\n", "program", "shown (ms)", "peak (MB)");
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        const std::string label = arg.substr(0, eq), program = arg.substr(eq + 1);
        runOnce(program, settle); // warm the file cache
        std::vector<double> times;
        long peak = 0;
        for (int r = 0; r < runs; ++r) {
            const Run run = runOnce(program, settle);
            times.push_back(run.ms);
            peak = std::max(peak, run.peakKb);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-28s %12.1f %12.1f\n", label.c_str(), times[times.size() / 2], peak / 1024.0);
    }
    return 0;
}
