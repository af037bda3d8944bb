#pragma once

#include <string>

// The player's command line. The player's own options take two dashes; engine launch
// arguments (one dash, as "-batchmode" or "-stackTraceLogType Full") are accepted as they
// stand and left for the engine to read. With no argument at all the player makes its default
// run: headless, 300 frames of 1/60 s on the engine clock.
class PlayerCommandLine
{
public:
    // The frames run when neither a frame count nor a time limit is given.
    static constexpr long kDefaultFrameCount = 300;
    static constexpr long kMaxFrameCount = 10000000;
    // FrameCount when only a time limit ends the run.
    static constexpr long kNoFrameLimit = -1;
    static constexpr double kMaxFrameTime = 10.0;
    static constexpr double kMaxTimeLimit = 7.0 * 24 * 3600;

    bool Parse(int argc, const char* const* argv);

    bool WantsHelp() const { return m_Help; }
    bool WantsMemoryOverview() const { return m_MemoryOverview; }
    // Frames of the player loop to run before shutting down, or kNoFrameLimit.
    long FrameCount() const;
    // The folder of the player data; empty: the bundled sample content.
    const std::string& DataFolder() const { return m_DataFolder; }
    // No graphics: frames run in batch mode, nothing is rendered or presented.
    bool IsHeadless() const { return m_Headless; }
    // Seconds after which no further frame starts, counted on the engine clock when the frame
    // time is simulated and on the real clock otherwise; 0: no limit.
    double TimeLimit() const { return m_TimeLimit; }
    // Seconds that each frame lasts on the engine clock; 0: the real clock, with frames
    // paced by the display link.
    double FrameTime() const { return m_FrameTime; }
    // The rendering API asked for: 0 none (the null device), 3 OpenGL ES 3, 4 Metal.
    int RenderingApi() const { return m_RenderingApi; }
    // The highest console level that prints (0 errors ... 5 everything).
    int LogLevel() const { return m_LogLevel; }
    // The file the audio mix is written to; empty: the mix goes to the device (or, headless,
    // nowhere).
    const std::string& AudioWavFile() const { return m_AudioWavFile; }
    // The folder presented frames are written to as PNG files; empty: none are written.
    const std::string& CaptureFolder() const { return m_CaptureFolder; }
    // Every how many presented frames one is written (1: every frame).
    long CaptureInterval() const { return m_CaptureInterval; }
    const std::string& Error() const { return m_Error; }

    static const char* Usage();

private:
    bool ParseOwnOption(int argc, const char* const* argv, int& i, bool& matched);
    bool ParseEngineArgument(int argc, const char* const* argv, int& i);
    bool Refuse(std::string error);

    bool m_Help = false;
    bool m_MemoryOverview = false;
    long m_FrameCount = kNoFrameLimit;
    std::string m_DataFolder;
    bool m_Headless = false;
    double m_FrameTime = 0.0;
    double m_TimeLimit = 0.0;
    int m_LogLevel = 5;
    int m_RenderingApi = 0;
    std::string m_Error;
    std::string m_AudioWavFile;
    std::string m_CaptureFolder;
    long m_CaptureInterval = 1;
};
