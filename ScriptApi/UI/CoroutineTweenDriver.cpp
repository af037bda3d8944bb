#include "ScriptApi/UI/CoroutineTweenDriver.h"

#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/Debug.h"

namespace VeltaEngine::UI::TweenDetail
{
void ReportNoHost()
{
    Debug::LogWarning(Quenix::StringFromUtf8("A tween was played without a live behaviour to run it on").Get());
}
} // namespace VeltaEngine::UI::TweenDetail
