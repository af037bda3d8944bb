#include "Classes/PlayerCommandLine.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Engine launch arguments and whether each takes a value (an optional one for
// "debugallocator", whose protection mode may be left out).
struct EngineArgument
{
    const char* name;
    enum
    {
        kFlag,
        kValue,
        kOptionalValue
    } kind;
};

constexpr EngineArgument kEngineArguments[] = {
    {"-batchmode", EngineArgument::kFlag},
    {"-automated", EngineArgument::kFlag},
    {"-runTests", EngineArgument::kFlag},
    {"-debugallocator", EngineArgument::kOptionalValue},
    {"-stackTraceLogType", EngineArgument::kValue},
    {"-force-gfx-direct", EngineArgument::kFlag},
    {"-force-gfx-st", EngineArgument::kFlag},
    {"-force-gfx-mt", EngineArgument::kFlag},
    {"-force-gfx-jobs", EngineArgument::kOptionalValue},
    {"-no-advertising-identifier", EngineArgument::kFlag},
};

constexpr double kDefaultRunFrameTime = 1.0 / 60.0;

bool EqualsIgnoringCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// A count of 0 to the largest frame count, digits only.
bool ParseFrameCount(const char* text, long& count)
{
    if (*text == '\0')
        return false;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
        if (value > PlayerCommandLine::kMaxFrameCount)
            return false;
    }
    count = value;
    return true;
}

// Seconds above 0 and at most the given limit.
bool ParseSeconds(const char* text, double limit, double& seconds)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0.0 && value <= limit))
        return false;
    seconds = value;
    return true;
}

struct LogLevelName
{
    const char* name;
    int level;
};

constexpr LogLevelName kLogLevels[] = {{"error", 1}, {"warning", 2}, {"log", 3}, {"all", 5}};

// The rendering APIs of --gfx, by the shell's numbers.
struct RenderingApiName
{
    const char* name;
    int api;
};

constexpr RenderingApiName kRenderingApis[] = {{"none", 0}, {"gles", 3}, {"metal", 4}};

bool ParseRenderingApi(const char* text, int& api)
{
    for (const RenderingApiName& candidate : kRenderingApis)
        if (std::strcmp(text, candidate.name) == 0)
        {
            api = candidate.api;
            return true;
        }
    return false;
}

bool ParseLogLevel(const char* text, int& level)
{
    for (const LogLevelName& candidate : kLogLevels)
        if (std::strcmp(text, candidate.name) == 0)
        {
            level = candidate.level;
            return true;
        }
    return false;
}
} // namespace

long PlayerCommandLine::FrameCount() const
{
    if (m_FrameCount == kNoFrameLimit && m_TimeLimit == 0.0)
        return kDefaultFrameCount;
    return m_FrameCount;
}

bool PlayerCommandLine::Refuse(std::string error)
{
    m_Error = std::move(error);
    return false;
}

// Sets matched when the argument is one of the player's own options; false on a bad value.
bool PlayerCommandLine::ParseOwnOption(int argc, const char* const* argv, int& i, bool& matched)
{
    const char* argument = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    matched = true;
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
        m_Help = true;
    else if (std::strcmp(argument, "--memory-overview") == 0)
        m_MemoryOverview = true;
    else if (std::strcmp(argument, "--headless") == 0)
        m_Headless = true;
    else if (std::strcmp(argument, "--frames") == 0)
    {
        if (value == nullptr || !ParseFrameCount(value, m_FrameCount))
            return Refuse("velta-player: option '--frames' needs a whole number of frames, "
                          "0 to 10000000");
        ++i;
    }
    else if (std::strcmp(argument, "--frame-time") == 0)
    {
        if (value == nullptr || !ParseSeconds(value, kMaxFrameTime, m_FrameTime))
            return Refuse("velta-player: option '--frame-time' needs seconds above 0, at most 10");
        ++i;
    }
    else if (std::strcmp(argument, "--time-limit") == 0)
    {
        if (value == nullptr || !ParseSeconds(value, kMaxTimeLimit, m_TimeLimit))
            return Refuse("velta-player: option '--time-limit' needs seconds above 0, at most "
                          "604800 (a week)");
        ++i;
    }
    else if (std::strcmp(argument, "--data") == 0)
    {
        if (value == nullptr || *value == '\0')
            return Refuse("velta-player: option '--data' needs a folder");
        m_DataFolder = value;
        ++i;
    }
    else if (std::strcmp(argument, "--gfx") == 0)
    {
        if (value == nullptr || !ParseRenderingApi(value, m_RenderingApi))
            return Refuse("velta-player: option '--gfx' needs none, gles or metal");
        ++i;
    }
    else if (std::strcmp(argument, "--audio-wav") == 0)
    {
        if (value == nullptr || *value == '\0')
            return Refuse("velta-player: option '--audio-wav' needs a file");
        m_AudioWavFile = value;
        ++i;
    }
    else if (std::strcmp(argument, "--capture-frames") == 0)
    {
        if (value == nullptr || *value == '\0')
            return Refuse("velta-player: option '--capture-frames' needs a folder");
        m_CaptureFolder = value;
        ++i;
    }
    else if (std::strcmp(argument, "--capture-every") == 0)
    {
        long interval = 0;
        if (value == nullptr || !ParseFrameCount(value, interval) || interval < 1)
            return Refuse("velta-player: option '--capture-every' needs a whole number of "
                          "frames, 1 to 10000000");
        m_CaptureInterval = interval;
        ++i;
    }
    else if (std::strcmp(argument, "--log-level") == 0)
    {
        if (value == nullptr || !ParseLogLevel(value, m_LogLevel))
            return Refuse("velta-player: option '--log-level' needs error, warning, log or all");
        ++i;
    }
    else
        matched = false;
    return true;
}

bool PlayerCommandLine::ParseEngineArgument(int argc, const char* const* argv, int& i)
{
    const char* argument = argv[i];
    const EngineArgument* engineArgument = nullptr;
    for (const EngineArgument& candidate : kEngineArguments)
        if (EqualsIgnoringCase(argument, candidate.name))
            engineArgument = &candidate;
    if (engineArgument == nullptr)
        return Refuse(std::string("velta-player: unknown option '") + argument + "'");
    const bool nextIsValue = i + 1 < argc && argv[i + 1][0] != '-';
    if (engineArgument->kind == EngineArgument::kValue)
    {
        if (!nextIsValue)
            return Refuse(std::string("velta-player: option '") + argument + "' needs a value");
        ++i;
    }
    else if (engineArgument->kind == EngineArgument::kOptionalValue && nextIsValue)
    {
        ++i;
    }
    return true;
}

bool PlayerCommandLine::Parse(int argc, const char* const* argv)
{
    if (argc <= 1)
    {
        m_Headless = true;
        m_FrameCount = kDefaultFrameCount;
        m_FrameTime = kDefaultRunFrameTime;
        return true;
    }
    for (int i = 1; i < argc; ++i)
    {
        bool matched = false;
        if (!ParseOwnOption(argc, argv, i, matched))
            return false;
        if (!matched && !ParseEngineArgument(argc, argv, i))
            return false;
    }
    return true;
}

const char* PlayerCommandLine::Usage()
{
    return "usage: velta-player [options] [engine arguments]\n"
           "With no argument at all: the default run, as --headless --frames 300\n"
           "--frame-time 0.0166667 on the bundled sample content.\n"
           "options:\n"
           "  --help               print this text and exit\n"
           "  --memory-overview    print one memory line per allocator at exit\n"
           "  --data FOLDER        the player data (default: the bundled sample content,\n"
           "                       the data folder beside or above the executable)\n"
           "  --headless           run without graphics: nothing is rendered or presented\n"
           "                       (default: off)\n"
           "  --frames N           run N frames of the player loop before shutting down,\n"
           "                       0 to 10000000 (default: 300; with --time-limit alone, no\n"
           "                       frame limit)\n"
           "  --time-limit S       start no frame once S seconds have passed, above 0 and\n"
           "                       at most 604800 (default: none; with --frames, whichever\n"
           "                       ends first). With --frame-time the seconds are counted\n"
           "                       as frames times the frame time, else on the real clock\n"
           "  --audio-wav FILE     write the audio mix to the WAV file FILE, one block of\n"
           "                       the mix per frame (default: the audio device; headless,\n"
           "                       no output)\n"
           "  --frame-time S       each frame lasts S seconds on the engine clock, above 0\n"
           "                       and at most 10; frames run as fast as they can (default:\n"
           "                       the real clock; the display link starts frames at the\n"
           "                       scripts' rate, at most 60 times a second, else 30)\n"
           "  --capture-frames DIR write presented frames to DIR as frame_NNNNN.png (the\n"
           "                       frame's number from 1); the folder is made when missing.\n"
           "                       Only rendered runs present frames (default: none)\n"
           "  --capture-every N    write one presented frame in N, 1 to 10000000 (default: 1)\n"
           "  --log-level L        print error, warning, log or all messages (default: all)\n"
           "  --gfx API            the graphics device: none (the null device), gles or metal\n"
           "                       (default: none)\n"
           "engine arguments:\n"
           "  -batchmode -automated -runTests\n"
           "  -debugallocator [mode]\n"
           "  -stackTraceLogType None|ScriptOnly|Full\n"
           "  -force-gfx-direct -force-gfx-st -force-gfx-mt -force-gfx-jobs [native|legacy|off]\n"
           "  -no-advertising-identifier   the device reports no advertising identifier\n"
           "exit codes: 0 the content ran; 1 it could not be run (a file missing, refused or\n"
           "corrupt, or a fatal error logged); 2 a bad command line; 130 and 143 after SIGINT\n"
           "and SIGTERM (the player still shuts down in order)\n";
}
