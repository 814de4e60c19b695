/*
 * Runs jobs one at a time on a separate thread by queuing them to a helper object that lives
 * there. post() starts the thread on demand and queues the making of the link ahead of the first
 * job; stop() raises a flag, queues the closing of the link behind everything else and waits for
 * the thread to end.
 */
#include "terminalworker.h"

namespace zlv {

TerminalWorker::TerminalWorker(const TimeSource& time, TalkListener& listener)
    : m_time(time)
    , m_listener(listener) {
    m_thread.setObjectName(QStringLiteral("card terminal"));
}

// A QThread must not be destroyed while it still runs.
TerminalWorker::~TerminalWorker() {
    stop();
}

void TerminalWorker::post(std::function<void(TerminalLink&)> job) {
    if (!m_thread.isRunning()) {
        m_stopping = false;
        m_jobs = new QObject;
        m_jobs->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_jobs, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_jobs,
            [this] { m_link = std::make_unique<TerminalLink>(m_time, m_stopping, m_listener); },
            Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        m_jobs,
        [this, job = std::move(job)] {
            // Tested when the job's turn comes, so jobs still waiting at stop() are skipped while
            // the queue runs on to the closing step.
            if (!m_stopping)
                job(*m_link);
        },
        Qt::QueuedConnection);
}

void TerminalWorker::stop() {
    if (!m_thread.isRunning())
        return;
    m_stopping = true;
    QMetaObject::invokeMethod(
        m_jobs,
        [this] {
            m_link.reset();
            m_thread.quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    m_jobs = nullptr; // deleted with the thread's end
}

} // namespace zlv
