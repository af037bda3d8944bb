#pragma once

#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"

#include <cstdint>
#include <vector>

// The light modes of the light pre-pass: normals and specular power first, the lit colour
// after the lights.
inline constexpr int kLightModePrePassBase = 6;
inline constexpr int kLightModePrePassFinal = 7;

// Entries with both pre-pass passes become base and final draws (in queue order); the others are
// left to the forward loop.
void SplitLightPrePassQueue(const RenderNodeQueue& nodes, const std::vector<RenderQueueEntry>& queue,
                            std::vector<DeferredDraw>& baseDraws, std::vector<DeferredDraw>& finalDraws,
                            std::vector<RenderQueueEntry>& leftovers);

// The light buffer's format: half floats for an HDR camera when the device renders them,
// else 8 bits per channel.
std::int32_t ChooseLightBufferFormat(bool hdr, const GraphicsCaps& caps);

// The light pre-pass: base passes into a pooled normals target ("_CameraNormalsTexture") over
// the camera's depth, every visible light into a pooled light buffer ("_LightBuffer"), then
// the final passes into the camera's target. The camera's target is bound and cleared by the
// caller. False (the whole queue left over, logged once) without a device, a light material or
// the targets.
bool RenderLightPrePass(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                        std::vector<RenderQueueEntry>& leftovers);

// The opaque loop of the legacy deferred rendering path: clears the camera's target and
// renders the frame of the context.
void RenderLightPrePassLoop(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                            SceneCullingOutput& culling, std::vector<RenderQueueEntry>& leftovers);
