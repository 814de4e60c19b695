#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zlv {

// Bounds a wait for a server's answer. The client library waits for ever on a server that has
// stopped answering while its machine still holds the connection open (a paused server, a
// machine that hangs): when the limit passes, the connection's socket is shut down, which ends
// the wait as a broken connection. One watchdog guards one connection, one wait at a time.
class AnswerWatchdog {
public:
    AnswerWatchdog();
    ~AnswerWatchdog();
    AnswerWatchdog(const AnswerWatchdog&) = delete;
    AnswerWatchdog& operator=(const AnswerWatchdog&) = delete;

    void arm(int socket, std::chrono::milliseconds limit);
    // Ends the guard; true when the limit passed and the socket was shut down.
    [[nodiscard]] bool disarm();

private:
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_socket = -1;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_cut = false;
    bool m_stopping = false;
    std::thread m_thread; // last: started once the members it reads exist
};

} // namespace zlv
