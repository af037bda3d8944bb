#include "Runtime/Objects/Scenes/LoadingServices.h"

LoadingServices& GetLoadingServices()
{
    static LoadingServices services;
    return services;
}

void AdvanceAsyncUploads()
{
    if (GetLoadingServices().asyncUploadStep != nullptr)
        GetLoadingServices().asyncUploadStep();
}

bool HasUploadFencePassed(const TextureUploadFence& fence)
{
    const LoadingServices& services = GetLoadingServices();
    return fence.IsZero() || services.hasUploadFencePassed == nullptr ||
           services.hasUploadFencePassed(fence);
}

TextureUploadFence PendingUploadFenceOf(const Object& object)
{
    const LoadingServices& services = GetLoadingServices();
    return services.pendingUploadFenceOf != nullptr ? services.pendingUploadFenceOf(object)
                                                    : TextureUploadFence{};
}

void CountProceduralLoad()
{
    if (GetLoadingServices().countProceduralLoad != nullptr)
        GetLoadingServices().countProceduralLoad();
}

bool IsProceduralLoadingBusy()
{
    const LoadingServices& services = GetLoadingServices();
    return services.isProceduralLoadingBusy != nullptr && services.isProceduralLoadingBusy();
}

void StepProceduralLoading(bool stopping)
{
    if (GetLoadingServices().stepProceduralLoading != nullptr)
        GetLoadingServices().stepProceduralLoading(stopping);
}
