#pragma once

#include "terminallink.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace zlv {

// The thread a window's talk with its card terminal runs on. It owns the link: the link is made
// on the thread when the first job is posted and closed there by stop(). Jobs run one after
// another in the order posted.
class TerminalWorker {
public:
    TerminalWorker(const TimeSource& time, TalkListener& listener);
    ~TerminalWorker();
    TerminalWorker(const TerminalWorker&) = delete;
    TerminalWorker& operator=(const TerminalWorker&) = delete;

    // Runs the job on the thread, starting the thread (and a new link) when it is not running.
    void post(std::function<void(TerminalLink&)> job);
    // The job that runs gives up at its next wait and those not begun are dropped; then the link
    // is closed and the thread joined. Returns at once when the thread is not running.
    void stop();
    [[nodiscard]] bool isRunning() const { return m_thread.isRunning(); }

private:
    const TimeSource& m_time;
    TalkListener& m_listener;
    std::atomic_bool m_stopping = false;
    QThread m_thread;
    QObject* m_jobs = nullptr;            // lives on the thread: jobs are queued to it
    std::unique_ptr<TerminalLink> m_link; // made, used and closed on the thread only
};

} // namespace zlv
