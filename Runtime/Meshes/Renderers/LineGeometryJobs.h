#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>
#include <vector>

class LineParameters;
class ThreadSharedObject;
struct Vector3f;

// One line's share of a camera's geometry jobs: the records it reads (one reference each,
// dropped by the job), how its positions reach the builder, and where its vertices go.
struct LineGeometryJobData
{
    LineParameters* parameters = nullptr;
    ThreadSharedObject* points = nullptr;
    // Fills the builder's positions from the points record (trails walk their ring).
    void (*gather)(const LineGeometryJobData& job, std::vector<Vector3f>& positions) = nullptr;
    const Vector3f* positions = nullptr;
    std::uint32_t ringOldest = 0;
    std::uint32_t ringCount = 0;
    Vector3f current;
    Matrix4x4f toBuilder;
    Matrix4x4f toOutput;
    std::uint32_t pointCount = 0;
    bool loop = false;
    std::uint32_t vertexCount = 0;
    // Written by ScheduleLineGeometryJobs: the line's first byte in the shared chunk.
    std::uint32_t vertexByteOffset = 0;
};

// Reserves one streaming-buffer chunk for all the lines and builds each in a job of its own;
// the jobs drop their references whether or not the chunk could be reserved. The handle of the
// chunk (no chunk when nothing was reserved) is returned.
DynamicVBOChunkHandle ScheduleLineGeometryJobs(std::vector<LineGeometryJobData>& jobs);
