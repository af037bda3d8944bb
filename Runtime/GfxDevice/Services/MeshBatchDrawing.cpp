#include "Runtime/GfxDevice/Services/MeshBatchDrawing.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr std::uint32_t kMaxBatchVertices = 65536;
constexpr std::uint32_t kMaxMeshIndices = 31999;

// The block one shared fill works on: this header, the fill records the device fills in, then
// a copy of the jobs. Freed by the fill's finish step.
struct alignas(16) DynamicBatchJobBlock
{
    DynamicBatchJob* jobs;
    std::uint32_t count;
};

DynamicBatchJobBlock& BlockOf(void* fills)
{
    return *reinterpret_cast<DynamicBatchJobBlock*>(static_cast<std::uint8_t*>(fills) -
                                                    sizeof(DynamicBatchJobBlock));
}

void FreeDynamicBatchJobBlock(void* fills)
{
    VELTA_FREE(kMemTempJobAlloc, &BlockOf(fills));
}

SharedGeometryFillJob* MakeJobBlock(const DynamicBatchGroup& group)
{
    const std::size_t count = group.jobs.size();
    const std::size_t fillsBytes = sizeof(SharedGeometryFillJob) * count;
    const std::size_t jobsAt = (sizeof(DynamicBatchJobBlock) + fillsBytes + 15) / 16 * 16;
    auto* memory = static_cast<std::uint8_t*>(
        VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, jobsAt + sizeof(DynamicBatchJob) * count, 16));
    auto* jobs = reinterpret_cast<DynamicBatchJob*>(memory + jobsAt);
    new (memory) DynamicBatchJobBlock{jobs, std::uint32_t(count)};
    auto* fills = reinterpret_cast<SharedGeometryFillJob*>(memory + sizeof(DynamicBatchJobBlock));
    for (std::size_t i = 0; i < count; ++i)
    {
        new (&jobs[i]) DynamicBatchJob(group.jobs[i]);
        new (&fills[i]) SharedGeometryFillJob();
        fills[i].vertexCount = group.jobs[i].vertexCount;
        fills[i].indexCount = group.jobs[i].indexCount;
        fills[i].vertexStride = group.jobs[i].vertexStride;
    }
    return fills;
}

// The strip index an item ends on once rebased to baseVertex.
std::uint16_t LastRebasedIndex(const MeshBatchItem& item, std::uint32_t baseVertex)
{
    return std::uint16_t(item.indices[item.indexCount - 1] + (baseVertex - item.firstVertex));
}

// Writes one item's indices; the first strip of a job that does not start the batch is joined
// to joinIndex, the index the job before it ends on (written by another job).
std::uint32_t WriteItemIndices(const DynamicBatchJob& job, const MeshBatchItem& item,
                               std::uint32_t baseVertex, bool firstOfJob, std::uint16_t* out)
{
    const std::uint16_t* source = item.indices;
    std::uint32_t count = item.indexCount;
    std::vector<std::uint16_t> triangles;
    if (job.primitive == kPrimitiveQuads)
    {
        triangles.resize(count / 4 * 6);
        count = std::uint32_t(QuadIndicesToTriangles(source, count, triangles.data()));
        source = triangles.data();
    }
    const bool strip = job.primitive == kPrimitiveTriangleStrip;
    if (!strip || !firstOfJob || baseVertex == 0)
        return std::uint32_t(
            CopyIndicesWithOffset(out, source, count, item.firstVertex, baseVertex, strip));
    std::vector<std::uint16_t> joined(std::size_t(count) + 4);
    joined[0] = job.joinIndex;
    const std::size_t written =
        CopyIndicesWithOffset(joined.data() + 1, source, count, item.firstVertex, baseVertex, true);
    std::memcpy(out, joined.data() + 1, written * sizeof(std::uint16_t));
    return std::uint32_t(written);
}

std::uint32_t FillJob(const DynamicBatchJob& job, std::uint8_t* vertices, std::uint16_t* indices)
{
    std::uint32_t base = job.baseVertex;
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < job.itemCount; ++i)
    {
        const MeshBatchItem& item = job.items[i];
        written += WriteItemIndices(job, item, base, i == 0, indices + written);
        TransformBatchVertices(vertices, item.objectToWorld, *item.vertexData, item.firstVertex,
                               item.vertexCount, job.streamChannelMask, item.transformFlags,
                               0xFFFFFFFFu);
        vertices += std::size_t(item.vertexCount) * job.vertexStride;
        base += item.vertexCount;
    }
    return written;
}

bool ItemHasGeometry(const MeshBatchItem& item)
{
    return item.vertexData != nullptr && item.indices != nullptr && item.vertexCount != 0 &&
           item.indexCount != 0;
}

void DrawGroup(GfxDevice& device, DynamicVBO& buffer, const DynamicBatchGroup& group,
               const DynamicBatchSetup& setup)
{
    const std::uint64_t startTicks = GfxDeviceStats::BatchTicks();
    SharedGeometryFillJob* fills = MakeJobBlock(group);
    DynamicVBOChunkHandle chunk;
    const GfxPrimitiveType drawn =
        setup.primitive == kPrimitiveQuads ? kPrimitiveTriangles : setup.primitive;
    device.ScheduleGeometryFillJobs(&FillDynamicBatchJob, &FreeDynamicBatchJobBlock, nullptr,
                                    fills, unsigned(group.jobs.size()), drawn, &chunk);
    if (chunk.chunkId != DynamicVBOChunkHandle::kNoChunk)
    {
        if (setup.properties != nullptr)
            device.ApplyPropertySheetShared(*setup.properties);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrixAndKind(identity, 0);
        DynamicVBODrawParams params;
        params.stride = setup.vertexStride;
        params.vertexCount = group.vertexCount;
        params.indexCount = group.indexCount;
        buffer.DrawChunk(chunk, setup.channelMask, setup.streamChannelMask, setup.declaration,
                         &params, 1);
        std::int32_t meshes = 0;
        for (const DynamicBatchJob& job : group.jobs)
            meshes += std::int32_t(job.itemCount);
        device.GetFrameStats().CountDynamicBatch(meshes, std::int32_t(group.vertexCount), drawn,
                                                 std::int32_t(group.indexCount), startTicks);
    }
    // The fill reads the caller's items; it is over before they go.
    device.NewGeometryJobFence();
}
} // namespace

std::uint32_t BatchedIndexCount(GfxPrimitiveType primitive, std::uint32_t indexCount,
                                bool firstInBatch)
{
    if (primitive == kPrimitiveQuads)
        return indexCount / 4 * 6;
    if (primitive == kPrimitiveTriangleStrip)
        return (indexCount + 1) / 2 * 2 + (firstInBatch ? 0u : 2u);
    return indexCount;
}

std::vector<DynamicBatchGroup> PlanDynamicBatch(const MeshBatchItem* items, std::uint32_t count,
                                                GfxPrimitiveType primitive,
                                                std::uint32_t vertexStride,
                                                std::uint32_t streamChannelMask,
                                                std::uint32_t indexBudget)
{
    std::vector<DynamicBatchGroup> groups;
    DynamicBatchGroup* group = nullptr;
    DynamicBatchJob* job = nullptr;
    const MeshBatchItem* lastItem = nullptr;
    std::uint32_t lastBase = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const MeshBatchItem& item = items[i];
        if (!ItemHasGeometry(item) || item.vertexCount >= kMaxBatchVertices)
            continue;
        const bool startsGroup =
            group == nullptr ||
            group->indexCount + BatchedIndexCount(primitive, item.indexCount, false) >=
                DynamicBatchGroup::kMaxIndices ||
            group->vertexCount + item.vertexCount > kMaxBatchVertices;
        if (startsGroup)
        {
            group = &groups.emplace_back();
            job = nullptr;
        }
        const std::uint32_t indices =
            BatchedIndexCount(primitive, item.indexCount, group->vertexCount == 0);
        const bool startsJob = job == nullptr || job->itemCount == DynamicBatchJob::kMaxMeshes ||
                               job->indexCount >= indexBudget;
        if (startsJob && group->jobs.size() == DynamicBatchGroup::kMaxJobs)
        {
            group = &groups.emplace_back();
            job = nullptr;
            --i; // this item starts the new group, counted as its first
            continue;
        }
        if (startsJob)
        {
            job = &group->jobs.emplace_back();
            job->primitive = primitive;
            job->vertexStride = vertexStride;
            job->streamChannelMask = streamChannelMask;
            job->items = &item;
            job->baseVertex = group->vertexCount;
            if (lastItem != nullptr && group->vertexCount != 0)
                job->joinIndex = LastRebasedIndex(*lastItem, lastBase);
        }
        ++job->itemCount;
        job->vertexCount += item.vertexCount;
        job->indexCount += indices;
        lastItem = &item;
        lastBase = group->vertexCount;
        group->vertexCount += item.vertexCount;
        group->indexCount += indices;
    }
    return groups;
}

void FillDynamicBatchJob(void* jobData, unsigned jobIndex)
{
    const SharedGeometryFillJob& fill = static_cast<SharedGeometryFillJob*>(jobData)[jobIndex];
    const DynamicBatchJobBlock& block = BlockOf(jobData);
    if (jobIndex >= block.count || fill.vertexWritePointer == nullptr ||
        fill.indexWritePointer == nullptr)
        return;
    FillJob(block.jobs[jobIndex], static_cast<std::uint8_t*>(fill.vertexWritePointer),
            static_cast<std::uint16_t*>(fill.indexWritePointer));
}

std::uint32_t FillDynamicBatchGroupInPlace(const DynamicBatchGroup& group, std::uint8_t* vertices,
                                           std::uint16_t* indices)
{
    std::uint32_t written = 0;
    for (const DynamicBatchJob& job : group.jobs)
    {
        FillJob(job, vertices + std::size_t(job.baseVertex) * job.vertexStride, indices + written);
        written += job.indexCount;
    }
    return written;
}

void DrawDynamicBatch(GfxDevice& device, const MeshBatchItem* items, std::uint32_t count,
                      const DynamicBatchSetup& setup)
{
    device.DrawSectionHook(2);
    DynamicVBO* buffer = device.AcquireDynamicVBO();
    if (buffer != nullptr && setup.vertexStride != 0)
    {
        const std::uint32_t copied =
            setup.copiedChannelMask != 0 ? setup.copiedChannelMask : setup.streamChannelMask;
        const std::vector<DynamicBatchGroup> groups =
            PlanDynamicBatch(items, count, setup.primitive, setup.vertexStride, copied,
                             DynamicBatchIndexBudget(setup.workerCount));
        for (const DynamicBatchGroup& group : groups)
            DrawGroup(device, *buffer, group, setup);
    }
    device.DrawSectionHook(0);
}

bool MayStartDynamicBatch(const MeshBatchCandidate& candidate)
{
    const std::uint32_t indices =
        candidate.indexCount + (candidate.primitive == kPrimitiveTriangleStrip ? 1u : 0u);
    return !candidate.staticallyBatched && !candidate.hasSecondStream && !candidate.optsOut &&
           candidate.hasSubMesh && candidate.primitive != kPrimitiveLineStrip &&
           indices <= kMaxMeshIndices;
}

bool ChannelsMatch(const VertexChannelsInfo& a, const VertexChannelsInfo& b)
{
    for (int i = 0; i < VertexChannelsInfo::kChannelCount; ++i)
        if (a.channels[i].format != b.channels[i].format ||
            a.channels[i].dimension != b.channels[i].dimension)
            return false;
    return true;
}

std::size_t DynamicBatchRunEnd(const MeshBatchCandidate* candidates, std::size_t count,
                               std::size_t first)
{
    const MeshBatchCandidate& head = candidates[first];
    const auto stripExtra = [](const MeshBatchCandidate& c) {
        return c.primitive == kPrimitiveTriangleStrip ? 3u : 0u;
    };
    std::uint32_t vertices = head.vertexCount;
    std::uint32_t indices = head.indexCount + stripExtra(head);
    std::size_t end = first + 1;
    for (std::size_t i = first + 1; i < count; ++i)
    {
        const MeshBatchCandidate& next = candidates[i];
        if (next.staticallyBatched || next.optsOut)
            break;
        if (!next.hasSubMesh)
        {
            end = i + 1;
            continue;
        }
        const bool sameLayout =
            next.primitive == head.primitive && next.declaration != nullptr &&
            next.declaration == head.declaration && next.channelBits == head.channelBits &&
            head.channels != nullptr && next.channels != nullptr &&
            ChannelsMatch(*head.channels, *next.channels);
        if (!MayStartDynamicBatch(next) || !next.meshBatchable || !sameLayout)
            break;
        const std::uint32_t v = vertices + next.vertexCount;
        const std::uint32_t n = indices + next.indexCount + stripExtra(next);
        if (v >= kMaxBatchVertices || n > DynamicBatchGroup::kMaxIndices)
            break;
        vertices = v;
        indices = n;
        end = i + 1;
    }
    return end;
}
