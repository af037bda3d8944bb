#include "Runtime/Audio/AudioKitCheck.h"

#include "Platform/SoundKit/SoundKitResult.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <cstring>

namespace
{
// The path from "Runtime/Audio" on, as the messages name the source files.
const char* EngineRelativePath(const char* file)
{
    const char* found = std::strstr(file, "Runtime/Audio");
    return found ? found : file;
}
} // namespace

bool CheckAudioKitResult(int result, const char* file, int line, const char* callText)
{
    if (result == Velta::SoundKit::kOk)
        return true;
    ErrorString(FormatString("%s(%d) : Error executing %s (%s)", EngineRelativePath(file), line,
                             callText, Velta::SoundKit::ResultText(result)));
    return false;
}
