/*
 * Runs one thread that sleeps until `arm` sets a deadline and shuts the socket down if `disarm`
 * has not come by then. Socket, deadline and flags are shared under `m_mutex`; the caller arms
 * before its wait and disarms after it.
 */
#include "answerwatchdog.h"

#include <sys/socket.h>

namespace zlv {

AnswerWatchdog::AnswerWatchdog()
    : m_thread([this] { watch(); }) {}

AnswerWatchdog::~AnswerWatchdog() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

void AnswerWatchdog::arm(int socket, std::chrono::milliseconds limit) {
    {
        const std::lock_guard lock(m_mutex);
        m_socket = socket;
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_armed = true;
        m_cut = false;
    }
    m_changed.notify_one();
}

bool AnswerWatchdog::disarm() {
    const std::lock_guard lock(m_mutex);
    m_armed = false;
    return m_cut;
}

void AnswerWatchdog::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_armed) {
            m_changed.wait(lock);
            continue;
        }
        // `disarm` does not wake the thread, and a new `arm` may have moved the deadline, so both
        // are checked again after a timeout.
        if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
            std::chrono::steady_clock::now() >= m_deadline) {
            // the waiting call sees its connection end and returns with an error
            ::shutdown(m_socket, SHUT_RDWR);
            m_cut = true;
            m_armed = false;
        }
    }
}

} // namespace zlv
