#pragma once

// SIGINT and SIGTERM ask the player to quit: while an instance lives, either signal is only
// recorded, and the frame loop ends at its next check so that the player shuts down in order.
// A second signal of the same kind ends the process at once (the handler resets itself).
class QuitSignals
{
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The number of the first quit signal received, 0 while none was.
    static int Received();
    // The name of a quit signal ("SIGINT", "SIGTERM").
    static const char* Name(int signalNumber);
};
