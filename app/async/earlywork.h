#pragma once
// Work started on a thread of its own as the application module loads, beside the QML engine's
// compiling of the screens, whose result is taken (or looked at) when first needed.
#include <future>
#include <mutex>
#include <utility>

namespace quorvel {

template <typename T>
class EarlyWork {
public:
    // Starts `work` on a new thread; the result of any earlier start is dropped.
    template <typename F>
    void start(F work)
    {
        std::lock_guard lock(mutex_);
        result_ = std::async(std::launch::async, std::move(work)).share();
    }
    // The result to come, left in place for later looks; not valid when nothing was started.
    std::shared_future<T> peek() const
    {
        std::lock_guard lock(mutex_);
        return result_;
    }
    // The result to come, taken: later looks find nothing.
    std::shared_future<T> take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(result_, {});
    }

private:
    mutable std::mutex mutex_;
    std::shared_future<T> result_;
};

} // namespace quorvel
