#include "Classes/PlayerCommandLineFuzzInput.h"

#include "Classes/PlayerCommandLine.h"

#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMaxArguments = 64;

std::vector<std::string> SplitArguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < kMaxArguments; ++i)
    {
        if (data[i] == 0)
        {
            arguments.push_back(current);
            current.clear();
        }
        else
            current += static_cast<char>(data[i]);
    }
    if (!current.empty() && arguments.size() < kMaxArguments)
        arguments.push_back(current);
    return arguments;
}

bool IsKnownLogLevel(int level)
{
    return level == 1 || level == 2 || level == 3 || level == 5;
}

bool WithinLimits(const PlayerCommandLine& commandLine)
{
    const long frames = commandLine.FrameCount();
    const bool framesValid = frames == PlayerCommandLine::kNoFrameLimit
                                 ? commandLine.TimeLimit() > 0.0
                                 : frames >= 0 && frames <= PlayerCommandLine::kMaxFrameCount;
    return framesValid && commandLine.FrameTime() >= 0.0 &&
           commandLine.FrameTime() <= PlayerCommandLine::kMaxFrameTime &&
           commandLine.TimeLimit() >= 0.0 &&
           commandLine.TimeLimit() <= PlayerCommandLine::kMaxTimeLimit &&
           IsKnownLogLevel(commandLine.LogLevel());
}
} // namespace

PlayerCommandLineFuzzResult ParsePlayerCommandLineFuzzInput(const std::uint8_t* data,
                                                            std::size_t size)
{
    const std::vector<std::string> arguments = SplitArguments(data, size);
    std::vector<const char*> argv{"velta-player"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    PlayerCommandLine commandLine;
    const bool accepted = commandLine.Parse(static_cast<int>(argv.size()), argv.data());
    if (!accepted)
        return commandLine.Error().empty() ? PlayerCommandLineFuzzResult::kBroken
                                           : PlayerCommandLineFuzzResult::kRefused;
    return commandLine.Error().empty() && WithinLimits(commandLine)
               ? PlayerCommandLineFuzzResult::kAccepted
               : PlayerCommandLineFuzzResult::kBroken;
}
