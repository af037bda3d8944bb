#pragma once

#include <string>
#include <vector>

// The player's command line. The player's own options take two dashes; engine launch
// arguments (one dash, as "-batchmode" or "-stackTraceLogType Full") are accepted as they
// stand and left for the engine to read.
class PlayerCommandLine
{
public:
    bool Parse(int argc, const char* const* argv);

    bool WantsHelp() const { return m_Help; }
    bool WantsMemoryOverview() const { return m_MemoryOverview; }
    // Frames of the player loop to run before shutting down (0: none).
    long FrameCount() const { return m_FrameCount; }
    // The folder of the player data; empty: the bundled sample content.
    const std::string& DataFolder() const { return m_DataFolder; }
    // No graphics: frames run in batch mode, nothing is rendered or presented.
    bool IsHeadless() const { return m_Headless; }
    // Real seconds after which no further frame starts; 0: no limit.
    double TimeLimit() const { return m_TimeLimit; }
    // Seconds that each frame lasts on the engine's clock; 0: the real clock.
    double FrameTime() const { return m_FrameTime; }
    // The highest console level that prints (0 errors ... 5 everything).
    int LogLevel() const { return m_LogLevel; }
    const std::string& Error() const { return m_Error; }

    static const char* Usage();

private:
    bool ParseOwnOption(int argc, const char* const* argv, int& i, bool& matched);

    bool m_Help = false;
    bool m_MemoryOverview = false;
    long m_FrameCount = 0;
    std::string m_DataFolder;
    bool m_Headless = false;
    double m_FrameTime = 0.0;
    double m_TimeLimit = 0.0;
    int m_LogLevel = 5;
    std::string m_Error;
};
