#pragma once

#include <string>

class PlayerCommandLine;

// One run of the player on a data folder, in the stages the application delegate drives: the
// launch (the data folder and the engine without graphics), the start (graphics and the first
// scene), the frames the command line allows, the report when the engine shuts down, and the
// exit code. Failures print a line naming the file and the problem.
class PlayerSession
{
public:
    PlayerSession(const PlayerCommandLine& commandLine, const char* executablePath);
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    const PlayerCommandLine& CommandLine() const { return m_CommandLine; }
    bool IsHeadless() const;
    // The data folder as given or found (before Launch) and as resolved (after).
    const std::string& DataFolder() const { return m_DataFolder; }

    // 0, or the exit code of a start that failed (the reason was printed).
    int Launch();
    void RequestAudioOutput() const;
    int StartGraphics();
    int LoadFirstScene();

    // Whether the command line's frame count and time limit allow another frame.
    bool StartsFrame() const;
    // A frame starts: it is counted and the simulated clock advances to its time.
    void BeginFrame();
    long FramesRun() const { return m_Frames; }
    // A quit signal ended the run; its number, 0 while none.
    void SetQuitSignal(int signalNumber) { m_QuitSignal = signalNumber; }

    // The engine is about to shut down: the summary and, when asked, the memory overview.
    // Only once, and only for a run that reached its frames.
    void ReportRun();
    // After the application ended: shuts down what is still up and returns the process exit
    // code for the application's one.
    int Finish(int applicationExitCode);

private:
    void RequestFrameCapture();

    const PlayerCommandLine& m_CommandLine;
    std::string m_DataFolder;
    long m_Frames = 0;
    int m_QuitSignal = 0;
    double m_FramesStartedAt = -1.0;
    bool m_RanFrames = false;
    bool m_Reported = false;
    bool m_CaptureFolderMade = false;
};

// Whether the exit code is that of a run that a quit signal ended (in order).
bool PlayerSessionEndedBySignal(int exitCode);

// The folder the player reads when none is given: the bundled sample content, found as the
// "data" folder beside the executable or above it.
const char* DefaultDataFolder(const char* executablePath);
