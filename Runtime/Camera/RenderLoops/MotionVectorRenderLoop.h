#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class RenderLoopContext;
class RenderNodeQueue;
class SceneCullingOutput;
class Shader;
class ShaderPass;
class SharedMaterialData;
struct PassContext;
struct RenderQueueEntry;

// A renderer's motion-vector mode (settings bits 10-11).
enum RendererMotionVectorMode : std::uint32_t
{
    kMotionVectorsCameraOnly = 0,
    kMotionVectorsPerObject = 1,
    kMotionVectorsForceNoMotion = 2,
};

// The pass an object's motion is drawn with: the motion-vector material's, or the object's own
// material's when its shader has a MOTIONVECTORS pass.
struct MotionVectorPass
{
    const SharedMaterialData* material = nullptr;
    Shader* shader = nullptr;
    ShaderPass* pass = nullptr;
    std::int32_t passIndex = -1;
};

// One object redrawn by the motion-vector pass, with the matrices its draw needs so that the
// draw reads nothing of the camera.
struct MotionVectorRecord
{
    MotionVectorPass pass;
    // Into the loop's opaque queue.
    std::int32_t entryIndex = 0;
    Matrix4x4f previousViewProjection;
    Matrix4x4f previousWorld;
    Matrix4x4f nonJitteredViewProjection;
};

struct MotionVectorMatrices
{
    Matrix4x4f previousViewProjection = Matrix4x4f::identity;
    Matrix4x4f nonJitteredViewProjection = Matrix4x4f::identity;
};

// Records for the opaque entries whose objects move or must write zero motion: mode 0 is
// skipped; an object without last-position data whose shader has no MOTIONVECTORS pass is
// skipped when no element of its world matrix moved by more than 1e-5 since the last frame,
// unless its mode is 2.
void CollectMotionVectorRecords(const RenderNodeQueue& nodes,
                                const std::vector<RenderQueueEntry>& entries,
                                const MotionVectorPass& builtin,
                                const MotionVectorMatrices& matrices,
                                std::vector<MotionVectorRecord>& out);
// Sorting key, render queue, top byte of the sort distance ascending; mesh key and sort
// distance descending; sort index descending; entry index ascending.
bool MotionVectorRecordLess(const RenderNodeQueue& nodes,
                            const std::vector<RenderQueueEntry>& entries,
                            const MotionVectorRecord& a, const MotionVectorRecord& b);
// Sorts the records in a job.
void SortMotionVectorRecords(const RenderNodeQueue& nodes,
                             const std::vector<RenderQueueEntry>& entries,
                             std::vector<MotionVectorRecord>& records);
// Draws each record's pass at once for its entry's node into the bound target, with the
// per-draw motion values in the context's properties; nodes with last-position data draw
// through their motion-vector draw.
void DrawMotionVectorRecords(const RenderNodeQueue& nodes,
                             const std::vector<RenderQueueEntry>& entries,
                             const MotionVectorRecord* records, std::size_t count,
                             PassContext& context);

// The motion-vector pass of a camera render: for a camera whose depth texture mode has the
// depth and the motion-vector bits, and a usable motion-vector shader in the graphics
// settings, renders the camera's motion into a temporary motion-vector texture, redraws the
// moving opaque objects with a motion-vectors pass and publishes the texture as
// "_CameraMotionVectorsTexture". Nothing otherwise.
void RenderMotionVectors(RenderLoopContext& context, SceneCullingOutput& culling);
