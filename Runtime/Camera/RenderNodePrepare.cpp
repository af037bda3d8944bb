#include "Runtime/Camera/RenderNodePrepare.h"

#include "Runtime/Camera/RenderNodeQueue.h"

namespace
{
RenderNodePrepareCallbacks s_Callbacks[kRendererTypeCount];
const RenderNodePrepareCallbacks kNoCallbacks;

RenderNodePrepareCallback CallbackFor(RendererType type, bool jobForm)
{
    const RenderNodePrepareCallbacks& callbacks = GetPrepareCallbacks(type);
    return jobForm ? callbacks.prepareB : callbacks.prepare;
}

// One renderer without callbacks of its type: its own node.
void BuildOne(RenderNodePrepareContext& context)
{
    BaseRenderer* renderer = context.renderers[context.position++];
    RenderNodeBuildArgs args;
    args.renderer = renderer;
    if (renderer->BuildRenderQueueNode(*context.queue, args) >= 0)
        ++context.nodeCount;
}

void BuildAll(RenderNodePrepareContext& context, bool jobForm)
{
    while (context.position < context.end)
    {
        const std::size_t before = context.position;
        RenderNodePrepareCallback callback =
            CallbackFor(context.renderers[before]->GetRendererType(), jobForm);
        if (callback != nullptr)
            callback(context);
        // A callback that takes nothing would stall the walk: its renderer builds alone.
        if (context.position == before)
            BuildOne(context);
    }
}
} // namespace

void RegisterPrepareCallbacks(RendererType type, RenderNodePrepareCallback prepare,
                              RenderNodePrepareCallback prepareB)
{
    if (type < kRendererTypeCount)
        s_Callbacks[type] = {prepare, prepareB};
}

const RenderNodePrepareCallbacks& GetPrepareCallbacks(RendererType type)
{
    return type < kRendererTypeCount ? s_Callbacks[type] : kNoCallbacks;
}

void ClearPrepareCallbacks()
{
    for (RenderNodePrepareCallbacks& callbacks : s_Callbacks)
        callbacks = {};
}

void DeferRenderer(RenderNodePrepareContext& context, BaseRenderer& renderer)
{
    context.deferred.push_back(&renderer);
}

std::size_t BuildRenderNodes(RenderNodeQueue& queue, BaseRenderer* const* renderers,
                             std::size_t count, bool jobForm)
{
    RenderNodePrepareContext context;
    context.queue = &queue;
    context.renderers = renderers;
    context.end = count;
    BuildAll(context, jobForm);
    if (!jobForm || context.deferred.empty())
        return context.nodeCount;
    // The deferred renderers once more on this thread, where loading and uploading is allowed;
    // whatever the main-thread form defers again is not drawn this frame.
    RenderNodePrepareContext again;
    again.queue = &queue;
    again.renderers = context.deferred.data();
    again.end = context.deferred.size();
    BuildAll(again, false);
    return context.nodeCount + again.nodeCount;
}
