// Loaded with LD_PRELOAD into a program under measurement: appends the monotonic time at which every
// frame reached the window (one line per frame, in nanoseconds) to the file named by QP_SWAP_LOG:
// an OpenGL buffer swap, or, for the software renderer, the flush of the window's backing store
// (once per frame, whatever the number of rectangles). The same hook serves every program, so
// their frames are counted by the same rule.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

int logFd = -2;

void logSwap()
{
    if (logFd == -2) {
        const char *path = getenv("QP_SWAP_LOG");
        logFd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    if (logFd < 0)
        return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char line[32];
    const int n = snprintf(line, sizeof line, "%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    if (write(logFd, line, static_cast<size_t>(n)) < 0)
        return;
}

} // namespace

extern "C" void glXSwapBuffers(void *display, unsigned long drawable)
{
    static void (*real)(void *, unsigned long);
    if (!real)
        real = reinterpret_cast<void (*)(void *, unsigned long)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    logSwap();
}

extern "C" unsigned int eglSwapBuffers(void *display, void *surface)
{
    static unsigned int (*real)(void *, void *);
    if (!real)
        real = reinterpret_cast<unsigned int (*)(void *, void *)>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
    const unsigned int ok = real(display, surface);
    logSwap();
    return ok;
}

// QBackingStore::flush(const QRegion&, QWindow*, const QPoint&), which the software renderer calls
// once per frame it shows.
struct QRegion;
struct QWindow;
struct QPoint;
extern "C" void qpBackingStoreFlush(void* self, const QRegion& region, QWindow* window, const QPoint& offset)
    __asm__("_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint");
extern "C" void qpBackingStoreFlush(void* self, const QRegion& region, QWindow* window, const QPoint& offset)
{
    using Flush = void (*)(void*, const QRegion&, QWindow*, const QPoint&);
    static Flush real;
    if (!real)
        real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    real(self, region, window, offset);
    logSwap();
}
