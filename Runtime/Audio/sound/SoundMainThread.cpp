#include "Runtime/Audio/sound/SoundMainThread.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/FormatString.h"

void AssertSoundMainThread(const char* signature)
{
    if (IsMainThread())
        return;
    ErrorString(FormatString("Function %s may only be called from main thread!", signature));
    __builtin_trap();
}
