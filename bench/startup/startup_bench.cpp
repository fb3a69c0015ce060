// Starts programs on the X display and reports, for each, what the learner waits for:
// - first paint: the first buffer swap of its window (a preloaded hook logs every swap);
// - usable: the first moment from which a probe rectangle of the window shows what it shows once
//   start-up has settled (the window's pixels are polled every few milliseconds): for the toolkit's
//   floor its label, for the program the home screen's header with the "Continue" button. Up to
//   0.05% of the probe's pixels (at least one) may still differ: a glyph's edge drawn a shade
//   differently once the glyph cache's texture has grown is the same screen;
// - peak memory (the process's VmHWM, from wait4);
// - idle frames: swaps in the 3 s after start-up has settled, with nobody touching anything.
//   Settled is the last frame that changed the whole window's pixels (looked at every 100 ms); a
//   window still changing 3 s before the end of the watch has not settled, and then every swap of
//   its last 3 s counts.
// The programs take turns run by run, so that a change in the machine's load hits all alike; each
// figure is the median over the runs (the peak memory is the largest).
//
//   startup_bench RUNS HOOK LABEL=PROGRAM[@X,Y,W,H] [LABEL=PROGRAM[@X,Y,W,H] ...]
//
// HOOK: the swap-logging library to preload. The probe rectangle is in window coordinates and
// defaults to the whole window. QP_BENCH_DUMP=FOLDER writes each program's settled window as PPM.
#include <xcb/xcb.h>

#include <algorithm>
#include <map>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t kWatchNs = 6'000'000'000;     // how long a program is watched after its start
constexpr std::int64_t kIdleWindowNs = 3'000'000'000; // idle frames are counted over this span
constexpr std::int64_t kPollNs = 4'000'000;           // pause between two looks at the pixels
constexpr std::int64_t kWholeEveryNs = 100'000'000;   // pause between two looks at the whole window

std::int64_t now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepNs(std::int64_t ns)
{
    const timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    nanosleep(&ts, nullptr);
}

struct Program {
    std::string label, path;
    int x = 0, y = 0, w = 0, h = 0; // probe; w == 0: the whole window
};

struct Run {
    double paintMs = -1, usableMs = -1;
    int idleFrames = -1;
    long peakKb = 0;
};

// How many distinct probe contents a run keeps the pixels of (start-up shows a handful).
constexpr std::size_t kMaxContents = 64;

// True when the probe contents with hashes `a` and `b` differ in at most 0.05% of their pixels
// (at least one). Contents whose pixels were not kept count as different.
bool nearlySame(const std::map<std::uint64_t, std::vector<std::uint8_t>>& contents, std::uint64_t a, std::uint64_t b)
{
    if (a == b)
        return true;
    const auto pa = contents.find(a), pb = contents.find(b);
    if (pa == contents.end() || pb == contents.end() || pa->second.size() != pb->second.size())
        return false;
    const std::size_t pixels = pa->second.size() / 4;
    const std::size_t allowed = std::max<std::size_t>(1, pixels / 2000);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels && differing <= allowed; ++i)
        differing += std::memcmp(pa->second.data() + 4 * i, pb->second.data() + 4 * i, 3) != 0;
    return differing <= allowed;
}

std::uint64_t hashBytes(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

void dumpPpm(const std::string& file, const std::uint8_t* bgrx, int w, int h)
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << w << ' ' << h << "\n255\n";
    for (int i = 0; i < w * h; ++i)
        out.put(char(bgrx[4 * i + 2])).put(char(bgrx[4 * i + 1])).put(char(bgrx[4 * i]));
}

Run runOnce(const Program& program, const std::string& hook, const char* dumpFolder)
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

    char logTemplate[] = "/tmp/qp-swaps-XXXXXX";
    const int logFd = mkstemp(logTemplate);
    ::close(logFd);
    const std::string swapLog = logTemplate;

    const std::int64_t start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QP_SWAP_LOG", swapLog.c_str(), 1);
        setenv("LD_PRELOAD", hook.c_str(), 1);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    xcb_window_t window = 0;
    while (!window && now() - start < kWatchNs) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x) || waitpid(pid, nullptr, WNOHANG) == pid)
                break; // the program ended without a window
            sleepNs(1'000'000);
            continue;
        }
        if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (!map->override_redirect)
                window = map->window;
        }
        std::free(event);
    }
    int px = program.x, py = program.y, pw = program.w, ph = program.h;
    if (window && pw == 0) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
        if (g) {
            px = py = 0;
            pw = g->width;
            ph = g->height;
            std::free(g);
        }
    }

    // The probe's content at every look, and the time of the look; the pixels of each distinct
    // content (by its hash).
    std::vector<std::pair<std::int64_t, std::uint64_t>> looks;
    std::map<std::uint64_t, std::vector<std::uint8_t>> contents;
    std::vector<std::pair<std::int64_t, std::uint64_t>> wholeLooks; // the whole window, less often
    std::int64_t nextWhole = 0;
    std::vector<std::uint8_t> last;
    while (window && now() - start < kWatchNs) {
        if (now() >= nextWhole) {
            nextWhole = now() + kWholeEveryNs;
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
            if (g) {
                xcb_get_image_reply_t* whole = xcb_get_image_reply(
                    x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u), nullptr);
                if (whole) {
                    wholeLooks.emplace_back(now(), hashBytes(xcb_get_image_data(whole),
                                                             std::size_t(xcb_get_image_data_length(whole))));
                    std::free(whole);
                }
                std::free(g);
            }
        }
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(px), int16_t(py), uint16_t(pw), uint16_t(ph), ~0u),
            nullptr);
        const std::int64_t at = now();
        if (image) {
            const std::uint8_t* data = xcb_get_image_data(image);
            const int length = xcb_get_image_data_length(image);
            looks.emplace_back(at, hashBytes(data, std::size_t(length)));
            if (contents.size() < kMaxContents && !contents.count(looks.back().second))
                contents.emplace(looks.back().second, std::vector<std::uint8_t>(data, data + length));
            if (dumpFolder)
                last.assign(data, data + length);
            std::free(image);
        }
        sleepNs(kPollNs);
    }
    xcb_disconnect(x);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid)
        run.peakKb = usage.ru_maxrss;
    if (!window)
        std::fprintf(stderr, "%s: no window\n", program.label.c_str());

    std::vector<std::int64_t> swaps;
    {
        std::ifstream in(swapLog);
        long long t = 0;
        while (in >> t)
            swaps.push_back(t);
    }
    ::unlink(swapLog.c_str());
    if (!swaps.empty())
        run.paintMs = double(swaps.front() - start) / 1e6;
    if (dumpFolder && !last.empty() && int(last.size()) == pw * ph * 4)
        dumpPpm(std::string(dumpFolder) + "/" + program.label + ".ppm", last.data(), pw, ph);

    // Usable: the first look from which on the probe keeps its final content.
    if (!looks.empty()) {
        std::size_t first = looks.size() - 1;
        while (first > 0 && nearlySame(contents, looks[first - 1].second, looks.back().second))
            --first;
        const std::int64_t seen = looks[first].first;
        // The frame that made it usable is the last swap before the look that saw it.
        const auto after = std::upper_bound(swaps.begin(), swaps.end(), seen);
        const std::int64_t frame = after == swaps.begin() ? seen : *(after - 1);
        run.usableMs = double(frame - start) / 1e6;
    }
    // Idle: the swaps in the 3 s after the last frame that changed the whole window.
    if (!wholeLooks.empty()) {
        std::size_t first = wholeLooks.size() - 1;
        while (first > 0 && wholeLooks[first - 1].second == wholeLooks.back().second)
            --first;
        const std::int64_t seen = wholeLooks[first].first;
        const auto after = std::upper_bound(swaps.begin(), swaps.end(), seen);
        std::int64_t settled = after == swaps.begin() ? seen : *(after - 1);
        if (settled + kIdleWindowNs > start + kWatchNs)
            settled = start + kWatchNs - kIdleWindowNs; // still changing: its last 3 s count
        run.idleFrames = int(std::upper_bound(swaps.begin(), swaps.end(), settled + kIdleWindowNs) -
                             std::upper_bound(swaps.begin(), swaps.end(), settled));
    }
    return run;
}

template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS HOOK LABEL=PROGRAM[@X,Y,W,H]...\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string hook = argv[2];
    const char* dumpFolder = std::getenv("QP_BENCH_DUMP");
    std::vector<Program> programs;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        Program p;
        p.label = arg.substr(0, eq);
        p.path = arg.substr(eq + 1);
        if (const auto at = p.path.rfind('@'); at != std::string::npos) {
            std::sscanf(p.path.c_str() + at + 1, "%d,%d,%d,%d", &p.x, &p.y, &p.w, &p.h);
            p.path.resize(at);
        }
        programs.push_back(p);
    }

    std::vector<std::vector<Run>> results(programs.size());
    for (const Program& p : programs)
        runOnce(p, hook, nullptr); // warm the file cache
    for (int r = 0; r < runs; ++r) {
        for (std::size_t i = 0; i < programs.size(); ++i)
            results[i].push_back(runOnce(programs[i], hook, r == runs - 1 ? dumpFolder : nullptr));
    }

    std::printf("median of %d alternating runs; usable and peak also relative to the first program\n", runs);
    std::printf("%-26s %11s %11s %7s %9s %8s %12s\n", "program", "paint (ms)", "usable (ms)", "x", "peak (MB)", "+MB",
                "idle frames");
    double floorUsable = 0, floorPeak = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> paint, usable;
        std::vector<int> idle;
        long peak = 0;
        for (const Run& run : results[i]) {
            paint.push_back(run.paintMs);
            usable.push_back(run.usableMs);
            idle.push_back(run.idleFrames);
            peak = std::max(peak, run.peakKb);
        }
        const double u = median(usable), mb = double(peak) / 1024.0;
        if (i == 0) {
            floorUsable = u;
            floorPeak = mb;
        }
        const int idleMax = *std::max_element(idle.begin(), idle.end());
        std::printf("%-26s %11.1f %11.1f %7.2f %9.1f %+8.1f %6d (max %d)\n", programs[i].label.c_str(), median(paint), u,
                    floorUsable > 0 ? u / floorUsable : 0.0, mb, mb - floorPeak, median(idle), idleMax);
    }
    return 0;
}
