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
    const std::string& Error() const { return m_Error; }

    static const char* Usage();

private:
    bool m_Help = false;
    bool m_MemoryOverview = false;
    long m_FrameCount = 0;
    std::string m_Error;
};
