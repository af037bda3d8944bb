#include "Runtime/Scripting/InternalCalls/ApplicationFactInternalCalls.h"

#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/PlayerHelpers.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingString.h"

namespace
{
constexpr std::int32_t kRuntimePlatformOfThisPlayer = 8;

ScriptingObjectPtr NewString(const basic_string& text)
{
    return ScriptingStringNewLength(text.c_str(), static_cast<std::int32_t>(text.size()));
}
} // namespace

bool Application_get_isPlaying()
{
    return IsWorldPlaying();
}

bool Application_get_isEditor()
{
    return false;
}

std::int32_t Application_get_platform()
{
    return kRuntimePlatformOfThisPlayer;
}

void Application_set_runInBackground(bool)
{
}

ScriptingObjectPtr Application_get_dataPath()
{
    return NewString(GetApplicationDataPath());
}

ScriptingObjectPtr Application_get_persistentDataPath()
{
    return NewString(GetDocumentsPath());
}

ScriptingObjectPtr Application_get_version()
{
    PlatformInfoCache facts;
    return NewString(GetBundleVersion(facts));
}

ScriptingObjectPtr Application_get_identifier()
{
    PlatformInfoCache facts;
    return NewString(GetBundleIdentifier(facts));
}

ScriptingObjectPtr Application_get_productName()
{
    const PlayerSettings* settings = GetPlayerSettingsInstance();
    return NewString(settings != nullptr ? settings->productName : basic_string());
}

void Application_OpenURL(ScriptingObject* url)
{
    const basic_string text = ScriptingStringTobasic_string(url);
    PlatformOpenURL(text.c_str());
}

void Application_set_targetFrameRate(std::int32_t framesPerSecond)
{
    SetTargetFrameRate(framesPerSecond);
}

std::int32_t Application_get_systemLanguage()
{
    return GetSystemLanguage();
}

void* AndroidJNI_DeleteGlobalRef(void* globalRef)
{
    return globalRef;
}
