#pragma once
// Set once by one thread; another may wait for it, for a while.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

class Latch {
public:
    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_changed.notify_all();
    }
    bool waitFor(int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
