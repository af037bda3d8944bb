#include "Runtime/Player/ApplicationBundleInfo.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"

namespace
{
StaticObjectHolder<PlatformInfoCache>& Holder()
{
    static StaticObjectHolder<PlatformInfoCache> holder(kMemManager, 16, "", "", kStaticObjectCreateAtRuntimeInit);
    return holder;
}

[[maybe_unused]] const bool s_HolderRegistered = (Holder(), true);
} // namespace

PlatformInfoCache* ApplicationBundleInfo::Instance()
{
    return Holder().Get();
}
