#pragma once

#include <cstdint>

class Matrix4x4f;
class Object;
class SharedMeshData;

// The record of one job that fills a skinned renderer's matrices from the skeleton pose of the
// animator that drives it when the bones have no transforms. The renderer writes it; the
// animation module installs the job that reads it.
struct SkinningPoseJobData
{
    Object* animator = nullptr;
    const std::uint16_t* boneIndices = nullptr; // skeleton node per mesh bone
    std::uint32_t rootIndex = 0;                // skeleton node of the skin's root
    std::uint32_t boneCount = 0;
    SharedMeshData* bindPoses = nullptr; // one reference held, or null
    std::uint8_t skipRootSpace = 0;      // 1: the pose's matrices as they are
    std::uint8_t ownsData = 0;           // 1: the job releases the bind poses and frees the record
    Matrix4x4f* output = nullptr;        // boneCount matrices
};

using SkinningPoseJobFunction = void (*)(void* jobData);

// The engine's skinning-pose hook: null while no module provides one.
SkinningPoseJobFunction GetSkinningPoseJob();
void SetSkinningPoseJob(SkinningPoseJobFunction job);

// A record in job memory for the renderer to fill (bind poses referenced by the caller), or
// null without a hook; FreeSkinningPoseJobData releases the reference and the record.
SkinningPoseJobData* NewSkinningPoseJobData();
void FreeSkinningPoseJobData(SkinningPoseJobData* data);
