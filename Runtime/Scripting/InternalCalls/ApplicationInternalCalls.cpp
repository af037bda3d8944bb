#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Scripting/InternalCalls/ApplicationFactInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/PlayerPrefsInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/RandomInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/SystemInfoInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/TimeInternalCalls.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

void RegisterApplicationInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("Application", "get_isPlaying", Application_get_isPlaying),
        VELTA_INTERNAL_CALL("Application", "get_isEditor", Application_get_isEditor),
        VELTA_INTERNAL_CALL("Application", "get_platform", Application_get_platform),
        VELTA_INTERNAL_CALL("Application", "set_runInBackground", Application_set_runInBackground),
        VELTA_INTERNAL_CALL("Application", "get_dataPath", Application_get_dataPath),
        VELTA_INTERNAL_CALL("Application", "get_persistentDataPath", Application_get_persistentDataPath),
        VELTA_INTERNAL_CALL("Application", "get_version", Application_get_version),
        VELTA_INTERNAL_CALL("Application", "get_identifier", Application_get_identifier),
        VELTA_INTERNAL_CALL("Application", "get_productName", Application_get_productName),
        VELTA_INTERNAL_CALL("Application", "OpenURL", Application_OpenURL),
        VELTA_INTERNAL_CALL("Application", "set_targetFrameRate", Application_set_targetFrameRate),
        VELTA_INTERNAL_CALL("Application", "get_systemLanguage", Application_get_systemLanguage),
        VELTA_INTERNAL_CALL("AndroidJNI", "DeleteGlobalRef", AndroidJNI_DeleteGlobalRef),
        VELTA_INTERNAL_CALL("SystemInfo", "get_operatingSystemFamily", SystemInfo_get_operatingSystemFamily),
        VELTA_INTERNAL_CALL("SystemInfo", "get_graphicsDeviceVersion", SystemInfo_get_graphicsDeviceVersion),
        VELTA_INTERNAL_CALL("SystemInfo", "get_graphicsShaderLevel", SystemInfo_get_graphicsShaderLevel),
        VELTA_INTERNAL_CALL("SystemInfo", "get_supportsRenderTextures", SystemInfo_get_supportsRenderTextures),
        VELTA_INTERNAL_CALL("SystemInfo", "get_supportsImageEffects", SystemInfo_get_supportsImageEffects),
        VELTA_INTERNAL_CALL("SystemInfo", "get_supports3DTextures", SystemInfo_get_supports3DTextures),
        VELTA_INTERNAL_CALL("SystemInfo", "get_supportsComputeShaders", SystemInfo_get_supportsComputeShaders),
        VELTA_INTERNAL_CALL("SystemInfo", "SupportsRenderTextureFormat", SystemInfo_SupportsRenderTextureFormat),
        VELTA_INTERNAL_CALL("SystemInfo", "get_deviceUniqueIdentifier", SystemInfo_get_deviceUniqueIdentifier),
        VELTA_INTERNAL_CALL("SystemInfo", "get_deviceName", SystemInfo_get_deviceName),
        VELTA_INTERNAL_CALL("SystemInfo", "get_deviceModel", SystemInfo_get_deviceModel),
        VELTA_INTERNAL_CALL("Time", "get_time", Time_get_time),
        VELTA_INTERNAL_CALL("Time", "get_timeSinceLevelLoad", Time_get_timeSinceLevelLoad),
        VELTA_INTERNAL_CALL("Time", "get_deltaTime", Time_get_deltaTime),
        VELTA_INTERNAL_CALL("Time", "get_unscaledTime", Time_get_unscaledTime),
        VELTA_INTERNAL_CALL("Time", "get_unscaledDeltaTime", Time_get_unscaledDeltaTime),
        VELTA_INTERNAL_CALL("Time", "get_fixedDeltaTime", Time_get_fixedDeltaTime),
        VELTA_INTERNAL_CALL("Time", "get_timeScale", Time_get_timeScale),
        VELTA_INTERNAL_CALL("Time", "set_timeScale", Time_set_timeScale),
        VELTA_INTERNAL_CALL("Time", "get_frameCount", Time_get_frameCount),
        VELTA_INTERNAL_CALL("Time", "get_realtimeSinceStartup", Time_get_realtimeSinceStartup),
        VELTA_INTERNAL_CALL("Random", "get_value", Random_get_value),
        VELTA_INTERNAL_CALL("Random", "Range", Random_Range),
        VELTA_INTERNAL_CALL("Random", "RandomRangeInt", Random_RandomRangeInt),
        VELTA_INTERNAL_CALL("Random", "GetRandomUnitCircle", Random_GetRandomUnitCircle),
        VELTA_INTERNAL_CALL("PlayerPrefs", "TrySetInt", PlayerPrefs_TrySetInt),
        VELTA_INTERNAL_CALL("PlayerPrefs", "TrySetFloat", PlayerPrefs_TrySetFloat),
        VELTA_INTERNAL_CALL("PlayerPrefs", "TrySetSetString", PlayerPrefs_TrySetSetString),
        VELTA_INTERNAL_CALL("PlayerPrefs", "GetInt", PlayerPrefs_GetInt),
        VELTA_INTERNAL_CALL("PlayerPrefs", "GetFloat", PlayerPrefs_GetFloat),
        VELTA_INTERNAL_CALL("PlayerPrefs", "GetString", PlayerPrefs_GetString),
        VELTA_INTERNAL_CALL("PlayerPrefs", "HasKey", PlayerPrefs_HasKey),
        VELTA_INTERNAL_CALL("PlayerPrefs", "DeleteKey", PlayerPrefs_DeleteKey),
    };
    ScriptingAddInternalCalls(kCalls);
}
