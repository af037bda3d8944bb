#include "Classes/QuitSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t s_ReceivedSignal = 0;
struct sigaction s_PreviousInterrupt;
struct sigaction s_PreviousTerminate;

void RecordQuitSignal(int signalNumber)
{
    if (s_ReceivedSignal == 0)
        s_ReceivedSignal = signalNumber;
}

void Install(int signalNumber, struct sigaction& previous)
{
    struct sigaction action = {};
    action.sa_handler = &RecordQuitSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a sleep between frames wakes up and the loop sees the request at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, &previous);
}
} // namespace

QuitSignals::QuitSignals()
{
    s_ReceivedSignal = 0;
    Install(SIGINT, s_PreviousInterrupt);
    Install(SIGTERM, s_PreviousTerminate);
}

QuitSignals::~QuitSignals()
{
    sigaction(SIGINT, &s_PreviousInterrupt, nullptr);
    sigaction(SIGTERM, &s_PreviousTerminate, nullptr);
}

int QuitSignals::Received()
{
    return s_ReceivedSignal;
}

const char* QuitSignals::Name(int signalNumber)
{
    switch (signalNumber)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "signal";
    }
}
