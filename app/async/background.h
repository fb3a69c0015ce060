#pragma once
// Work that the first screen does not wait for as it is drawn, on a thread of its own.
#include <future>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <cerrno>
#include <sys/resource.h>
#endif

namespace quorvel {

// Lets the calling thread give way to the process's other threads: ten steps nicer than it was (on
// Linux the nice value belongs to the thread). Start-up work that runs beside the QML engine's type loader and the UI
// thread takes a core only where they leave one free: on a machine with two cores, three busy
// threads would otherwise slow the two that the window waits for.
inline void giveWayToForeground()
{
#if defined(__linux__)
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        setpriority(PRIO_PROCESS, 0, nice + 10 > 19 ? 19 : nice + 10);
#endif
}

// Runs `work` on a new thread that gives way to the foreground; its result is shared.
template <typename F>
auto startInBackground(F&& work) -> std::shared_future<std::invoke_result_t<std::decay_t<F>>>
{
    return std::async(std::launch::async, [work = std::forward<F>(work)]() mutable {
        giveWayToForeground();
        return work();
    }).share();
}

} // namespace quorvel
