#include "Runtime/Objects/Scenes/UnloadUnusedAssetsOperation.h"

#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Storage/PersistentManager.h"

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager().UnloadUnusedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (GetLoadingServices().unloadUnusedAssets != nullptr)
        GetLoadingServices().unloadUnusedAssets(m_Flag);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool flag)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(flag);
    PreloadManagerInstance().Enqueue(*operation);
    return operation;
}
