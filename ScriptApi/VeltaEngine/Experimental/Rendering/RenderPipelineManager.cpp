#include "ScriptApi/VeltaEngine/Experimental/Rendering/RenderPipelineManager.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace VeltaEngine::Experimental::Rendering
{
Quenix::IRef<IRenderPipelineAsset> RenderPipelineManager::s_CurrentPipelineAsset;
Quenix::IRef<IRenderPipeline> RenderPipelineManager::currentPipeline;

void RenderPipelineManager::CleanupRenderPipeline()
{
    if (s_CurrentPipelineAsset)
        s_CurrentPipelineAsset->DestroyCreatedInstances();
    s_CurrentPipelineAsset = nullptr;
    currentPipeline = nullptr;
}

bool RenderPipelineManager::PrepareRenderPipeline(const Quenix::IRef<IRenderPipelineAsset>& asset)
{
    if (!(asset == s_CurrentPipelineAsset))
    {
        if (s_CurrentPipelineAsset)
            CleanupRenderPipeline();
        s_CurrentPipelineAsset = asset;
    }
    if (!s_CurrentPipelineAsset)
        return false;
    if (currentPipeline && !currentPipeline->get_disposed())
        return true;
    currentPipeline = s_CurrentPipelineAsset->CreatePipeline();
    return true;
}

bool RenderPipelineManager::DoRenderLoop_Internal(const Quenix::IRef<IRenderPipelineAsset>& asset,
                                                   const Quenix::Ref<Quenix::Object>& first,
                                                   const Quenix::Ref<Quenix::Object>& second)
{
    if (!PrepareRenderPipeline(asset))
        return false;
    if (!currentPipeline)
        Quenix::Throw<System::NullReferenceException>();
    currentPipeline->Render(second, first);
    return true;
}

const Quenix::ClassInfo& IRenderPipeline::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeInterface("VeltaEngine.Experimental.Rendering", "IRenderPipeline");
    return info;
}

const Quenix::ClassInfo& IRenderPipelineAsset::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeInterface("VeltaEngine.Experimental.Rendering", "IRenderPipelineAsset");
    return info;
}

const Quenix::ClassInfo& RenderPipelineManager::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&RenderPipelineManager::s_CurrentPipelineAsset, "s_CurrentPipelineAsset", kFieldPrivate),
        DescribeStaticField(&RenderPipelineManager::currentPipeline, "currentPipeline", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<RenderPipelineManager>("VeltaEngine.Experimental.Rendering", "RenderPipelineManager", fields);
    return info;
}
} // namespace VeltaEngine::Experimental::Rendering
