#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/BoneInfluence.h"

#include <atomic>
#include <cstdint>

class SharedMeshData;
struct BlendShapeData;


// The work of deforming one skinned mesh on a worker thread: blend shapes, then bones, from the
// mesh's vertices into a destination. One aligned block holds the record, then the bone
// matrices, then the blend weights. Shared by reference count between the renderer that
// schedules it and the job.
struct SkinDeformJob
{
    void* alternativeDestination;
    std::int32_t bonesPerVertex; // 1, 2 or 4
    const void* influences;      // one-bone indices, BoneInfluence2 or BoneInfluence
    std::int32_t boneCount;
    const std::uint8_t* source;
    std::uint8_t* destination;
    std::uint32_t sourceStride;
    std::uint32_t destinationStride;
    std::uint32_t normalOffset;
    std::uint32_t tangentOffset;
    std::uint8_t hasNormals;
    std::uint8_t hasTangents;
    std::uint32_t vertexCount;
    Matrix4x4f* boneMatrices;
    float* blendWeights;
    std::int32_t blendChannelCount;
    const BlendShapeData* blendShapes;
    JobFence fence;
    std::uint8_t releaseAfterRun;
    SharedMeshData* mesh; // one reference held, or null
    std::atomic<std::int32_t> refCount;

    // With no bones but needMatrix set, one matrix is reserved.
    static SkinDeformJob* Create(std::int32_t boneCount, std::int32_t blendChannelCount,
                                 bool needMatrix);
    void Run();
    // The job entry: runs into the alternative destination when set, then releases the record
    // when asked to.
    static void Execute(void* job);
    void Release();
    // The generic kernels from src into the destination.
    void SkinVertices(const std::uint8_t* src);
};
