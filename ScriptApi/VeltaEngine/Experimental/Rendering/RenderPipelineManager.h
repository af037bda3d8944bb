#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/IRef.h"
#include "Platform/Quenix/Object.h"

namespace VeltaEngine::Experimental::Rendering
{
// A render pipeline defined by script code: it renders what the engine's render loop hands it,
// until it is disposed.
class IRenderPipeline
{
    QUENIX_INTERFACE(IRenderPipeline);

public:
    virtual ~IRenderPipeline() = default;
    virtual bool get_disposed() = 0;
    virtual void Render(const Quenix::Ref<Quenix::Object>& context, const Quenix::Ref<Quenix::Object>& cameras) = 0;
};

// What creates render pipelines, and releases every one it created.
class IRenderPipelineAsset
{
    QUENIX_INTERFACE(IRenderPipelineAsset);

public:
    virtual ~IRenderPipelineAsset() = default;
    virtual void DestroyCreatedInstances() = 0;
    virtual Quenix::IRef<IRenderPipeline> CreatePipeline() = 0;
};

// Holds the script-defined pipeline and runs it for the engine's render loop, which calls these
// members by name.
class RenderPipelineManager : public Quenix::Object
{
    QUENIX_CLASS(RenderPipelineManager, Quenix::Object);

public:
    static const Quenix::IRef<IRenderPipeline>& get_currentPipeline() { return currentPipeline; }
    static void set_currentPipeline(const Quenix::IRef<IRenderPipeline>& value) { currentPipeline = value; }

    // Releases the current asset's pipelines and forgets the asset and the pipeline.
    static void CleanupRenderPipeline();
    // Makes the asset current (cleaning up after another one) and ensures a live pipeline; false
    // without an asset.
    static bool PrepareRenderPipeline(const Quenix::IRef<IRenderPipelineAsset>& asset);
    // Renders with the asset's pipeline, handing it the loop's two values in reverse order;
    // false, rendering nothing, without an asset.
    static bool DoRenderLoop_Internal(const Quenix::IRef<IRenderPipelineAsset>& asset,
                                      const Quenix::Ref<Quenix::Object>& first,
                                      const Quenix::Ref<Quenix::Object>& second);

    static Quenix::IRef<IRenderPipelineAsset> s_CurrentPipelineAsset;
    static Quenix::IRef<IRenderPipeline> currentPipeline;
};
} // namespace VeltaEngine::Experimental::Rendering
