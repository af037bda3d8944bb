#pragma once

#include "Runtime/Camera/BaseRenderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class RenderNodeQueue;

// Where a renderer type's node building stands in the visible list: the type's callback builds
// nodes for the run of its renderers from `position`, leaves `position` at the first renderer
// of another type (or at `end`) and counts the nodes it added.
struct RenderNodePrepareContext
{
    RenderNodeQueue* queue = nullptr;
    BaseRenderer* const* renderers = nullptr;
    // One byte per visible entry, or null; bit 5 set skips the renderer.
    const std::uint8_t* entryFlags = nullptr;
    std::size_t position = 0;
    std::size_t end = 0;
    std::size_t nodeCount = 0;
    // Bit 1: the nodes get their lighting part.
    std::uint32_t lightingFlags = 2;
    // Renderers whose nodes the main thread builds afterwards.
    std::vector<BaseRenderer*> deferred;
};

inline constexpr std::uint8_t kRenderNodeEntrySkipped = 1u << 5;

using RenderNodePrepareCallback = void (*)(RenderNodePrepareContext& context);

// The node-building functions of one renderer type: the main-thread form and the form that
// node-building jobs run (which loads and uploads nothing).
struct RenderNodePrepareCallbacks
{
    RenderNodePrepareCallback prepare = nullptr;
    RenderNodePrepareCallback prepareB = nullptr;
};

void RegisterPrepareCallbacks(RendererType type, RenderNodePrepareCallback prepare,
                              RenderNodePrepareCallback prepareB);
// Empty callbacks for a type that registered none (its renderers build one node each).
const RenderNodePrepareCallbacks& GetPrepareCallbacks(RendererType type);
void ClearPrepareCallbacks();
void DeferRenderer(RenderNodePrepareContext& context, BaseRenderer& renderer);

// Builds the nodes of the visible renderers in order: runs of a type with callbacks through
// them, other renderers one by one. With jobForm the job callbacks run first and the deferred
// renderers are then built on this thread. Returns the number of nodes added.
std::size_t BuildRenderNodes(RenderNodeQueue& queue, BaseRenderer* const* renderers,
                             std::size_t count, bool jobForm);
