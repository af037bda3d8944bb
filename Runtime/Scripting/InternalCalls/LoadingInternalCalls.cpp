#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Scripting/InternalCalls/AssetBundleInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/ResourcesInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/SceneManagerInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/TextAssetInternalCalls.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

void RegisterLoadingInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("AsyncOperation", "InternalDestroy", AsyncOperation_InternalDestroy),
        VELTA_INTERNAL_CALL("AsyncOperation", "get_isDone", AsyncOperation_get_isDone),
        VELTA_INTERNAL_CALL("AsyncOperation", "get_progress", AsyncOperation_get_progress),
        VELTA_INTERNAL_CALL("AsyncOperation", "get_priority", AsyncOperation_get_priority),
        VELTA_INTERNAL_CALL("AsyncOperation", "set_priority", AsyncOperation_set_priority),
        VELTA_INTERNAL_CALL("AsyncOperation", "get_allowSceneActivation", AsyncOperation_get_allowSceneActivation),
        VELTA_INTERNAL_CALL("AsyncOperation", "set_allowSceneActivation", AsyncOperation_set_allowSceneActivation),
        VELTA_INTERNAL_CALL("AssetBundle", "LoadFromFile", AssetBundle_LoadFromFile),
        VELTA_INTERNAL_CALL("AssetBundle", "LoadAsset_Internal", AssetBundle_LoadAsset_Internal),
        VELTA_INTERNAL_CALL("AssetBundle", "LoadAssetWithSubAssets_Internal", AssetBundle_LoadAssetWithSubAssets_Internal),
        VELTA_INTERNAL_CALL("AssetBundle", "Unload", AssetBundle_Unload),
        VELTA_INTERNAL_CALL("AssetBundleCreateRequest", "get_assetBundle", AssetBundleCreateRequest_get_assetBundle),
        VELTA_INTERNAL_CALL("AssetBundleCreateRequest", "DisableCompatibilityChecks",
                            AssetBundleCreateRequest_DisableCompatibilityChecks),
        VELTA_INTERNAL_CALL("AssetBundleRequest", "get_asset", AssetBundleRequest_get_asset),
        VELTA_INTERNAL_CALL("AssetBundleRequest", "get_allAssets", AssetBundleRequest_get_allAssets),
        VELTA_INTERNAL_CALL("Resources", "Load", Resources_Load),
        VELTA_INTERNAL_CALL("Resources", "LoadAll", Resources_LoadAll),
        VELTA_INTERNAL_CALL("Resources", "GetBuiltinResource", Resources_GetBuiltinResource),
        VELTA_INTERNAL_CALL("Resources", "FindObjectsOfTypeAll", Resources_FindObjectsOfTypeAll),
        VELTA_INTERNAL_CALL("Resources", "UnloadUnusedAssets", Resources_UnloadUnusedAssets),
        VELTA_INTERNAL_CALL("SceneManagement.SceneManager", "LoadSceneAsyncNameIndexInternal",
                            SceneManager_LoadSceneAsyncNameIndexInternal),
        VELTA_INTERNAL_CALL("SceneManagement.SceneManager", "INTERNAL_CALL_MoveGameObjectToScene",
                            SceneManager_INTERNAL_CALL_MoveGameObjectToScene),
        VELTA_INTERNAL_CALL("TextAsset", "get_text", TextAsset_get_text),
        VELTA_INTERNAL_CALL("TextAsset", "get_bytes", TextAsset_get_bytes),
    };
    ScriptingAddInternalCalls(kCalls);
}
