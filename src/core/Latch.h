#pragma once
// Set once by one thread; others may wait for it, for a while. What the
// setting thread wrote before set() is seen by a thread whose wait saw it set.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

class Latch {
public:
    using Clock = std::chrono::steady_clock;

    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_changed.notify_all();
    }
    bool isSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_set;
    }
    bool waitUntil(Clock::time_point deadline) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_until(lock, deadline, [this] { return m_set; });
    }
    bool waitFor(int ms) const { return waitUntil(Clock::now() + std::chrono::milliseconds(std::max(ms, 0))); }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set = false;
};
