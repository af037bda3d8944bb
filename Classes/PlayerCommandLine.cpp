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
};

bool EqualsIgnoringCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// A count of 0 to 10,000,000 frames, digits only.
bool ParseFrameCount(const char* text, long& count)
{
    constexpr long kMaxFrames = 10000000;
    if (*text == '\0')
        return false;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
        if (value > kMaxFrames)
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

constexpr double kMaxFrameTime = 10.0;
constexpr double kMaxTimeLimit = 7.0 * 24 * 3600;

struct LogLevelName
{
    const char* name;
    int level;
};

constexpr LogLevelName kLogLevels[] = {{"error", 1}, {"warning", 2}, {"log", 3}, {"all", 5}};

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
        {
            m_Error = "velta-player: option '--frames' needs a whole number of frames";
            return false;
        }
        ++i;
    }
    else if (std::strcmp(argument, "--frame-time") == 0)
    {
        if (value == nullptr || !ParseSeconds(value, kMaxFrameTime, m_FrameTime))
        {
            m_Error = "velta-player: option '--frame-time' needs seconds above 0, at most 10";
            return false;
        }
        ++i;
    }
    else if (std::strcmp(argument, "--time-limit") == 0)
    {
        if (value == nullptr || !ParseSeconds(value, kMaxTimeLimit, m_TimeLimit))
        {
            m_Error = "velta-player: option '--time-limit' needs seconds above 0, at most a week";
            return false;
        }
        ++i;
    }
    else if (std::strcmp(argument, "--data") == 0)
    {
        if (value == nullptr || *value == '\0')
        {
            m_Error = "velta-player: option '--data' needs a folder";
            return false;
        }
        m_DataFolder = value;
        ++i;
    }
    else if (std::strcmp(argument, "--log-level") == 0)
    {
        if (value == nullptr || !ParseLogLevel(value, m_LogLevel))
        {
            m_Error = "velta-player: option '--log-level' needs error, warning, log or all";
            return false;
        }
        ++i;
    }
    else
        matched = false;
    return true;
}

bool PlayerCommandLine::Parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        bool matched = false;
        if (!ParseOwnOption(argc, argv, i, matched))
            return false;
        if (matched)
            continue;
        const EngineArgument* engineArgument = nullptr;
        for (const EngineArgument& candidate : kEngineArguments)
            if (EqualsIgnoringCase(argument, candidate.name))
                engineArgument = &candidate;
        if (engineArgument == nullptr)
        {
            m_Error = std::string("velta-player: unknown option '") + argument + "'";
            return false;
        }
        const bool nextIsValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (engineArgument->kind == EngineArgument::kValue)
        {
            if (!nextIsValue)
            {
                m_Error = std::string("velta-player: option '") + argument + "' needs a value";
                return false;
            }
            ++i;
        }
        else if (engineArgument->kind == EngineArgument::kOptionalValue && nextIsValue)
        {
            ++i;
        }
    }
    return true;
}

const char* PlayerCommandLine::Usage()
{
    return "usage: velta-player [options] [engine arguments]\n"
           "options:\n"
           "  --help               print this text and exit\n"
           "  --memory-overview    print one memory line per allocator at exit\n"
           "  --data FOLDER        the player data (default: the bundled sample content)\n"
           "  --headless           run without graphics: nothing is rendered or presented\n"
           "  --frames N           run N frames of the player loop before shutting down\n"
           "  --time-limit S       run frames until S seconds have passed (with --frames,\n"
           "                       whichever ends first)\n"
           "  --frame-time S       each frame lasts S seconds on the engine clock\n"
           "                       (default: the real clock)\n"
           "  --log-level L        print error, warning, log or all (default) messages\n"
           "engine arguments:\n"
           "  -batchmode -automated -runTests\n"
           "  -debugallocator [mode]\n"
           "  -stackTraceLogType None|ScriptOnly|Full\n";
}
