#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// Brings the signals that end a desk program from outside into the event loop: SIGTERM
// (a `kill`, the desktop logging out), SIGHUP (its terminal closed) and SIGINT (Ctrl+C).
// The handler only writes the signal's number into a pipe; a notifier on this thread
// reads it and calls `received` from the event loop, where the program ends as it does
// on its own. SIGPIPE is ignored from then on (not given back, as Qt's sockets never give
// it back either): a write to a pipe whose reader went with the terminal, or to a socket
// closed at the end, fails instead of ending the program halfway. One at a time; the
// destructor gives the three signals back the handling they had before.
class TerminationSignals
{
public:
    explicit TerminationSignals(std::function<void(int signal)> received);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place (a pipe could be made).
    bool Installed() const { return m_notifier != nullptr; }

private:
    void Read();

    std::function<void(int signal)> m_received;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
