#pragma once
// A call that a file system may hold for as long as its server is gone (a
// look-up, an open or a read on a network share that stopped answering),
// run on a thread of its own that nobody joins: the caller waits for the
// answer no longer than it chooses and goes on without it. Every call has its
// own thread, never one of a bounded pool, so calls still stuck on one share
// never hold up a call on another; the answer of a call nobody waits for any
// more is dropped when its thread ends.
#include "Latch.h"

#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

template <typename T>
class DetachedCall {
public:
    using Clock = Latch::Clock;

    // Starts work at once. A call whose thread cannot be made never answers.
    explicit DetachedCall(std::function<T()> work) : m_state(std::make_shared<State>())
    {
        try {
            std::thread([state = m_state, work = std::move(work)] {
                state->answer = work();
                state->answered.set();
            }).detach();
        } catch (const std::system_error &) {
        }
    }

    // The answer once it has come, waiting for it until deadline at most.
    std::optional<T> waitUntil(Clock::time_point deadline) const
    {
        if (!m_state->answered.waitUntil(deadline))
            return std::nullopt;
        return m_state->answer;
    }

    bool hasAnswered() const { return m_state->answered.isSet(); }

private:
    struct State {
        Latch answered;
        std::optional<T> answer; // written before answered is set
    };
    std::shared_ptr<State> m_state;
};

// Runs work on a thread of its own and waits for its answer waitMs at most.
template <typename T>
std::optional<T> callWithin(int waitMs, std::function<T()> work)
{
    return DetachedCall<T>(std::move(work))
        .waitUntil(DetachedCall<T>::Clock::now() + std::chrono::milliseconds(waitMs));
}
