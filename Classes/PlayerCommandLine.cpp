#include "Classes/PlayerCommandLine.h"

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
} // namespace

bool PlayerCommandLine::Parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
        {
            m_Help = true;
            continue;
        }
        if (std::strcmp(argument, "--memory-overview") == 0)
        {
            m_MemoryOverview = true;
            continue;
        }
        if (std::strcmp(argument, "--frames") == 0)
        {
            if (i + 1 >= argc || !ParseFrameCount(argv[i + 1], m_FrameCount))
            {
                m_Error = "velta-player: option '--frames' needs a whole number of frames";
                return false;
            }
            ++i;
            continue;
        }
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
           "  --frames N           run N frames of the player loop before shutting down\n"
           "engine arguments:\n"
           "  -batchmode -automated -runTests\n"
           "  -debugallocator [mode]\n"
           "  -stackTraceLogType None|ScriptOnly|Full\n";
}
