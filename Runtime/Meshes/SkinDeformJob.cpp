#include "Runtime/Meshes/SkinDeformJob.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/BoneInfluence.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SkinVerticesPacked.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr float kMinBlendWeight = 0.0001f;
constexpr std::size_t kJobAlignment = 64;

std::size_t RecordBytes()
{
    return (sizeof(SkinDeformJob) + kJobAlignment - 1) / kJobAlignment * kJobAlignment;
}

struct ShapeWeight
{
    std::uint32_t shape;
    float weight;
};

// The shapes of a channel and their weights at channel weight w; 0 when nothing applies or the
// channel's frames lie outside the data.
int ChannelShapes(const BlendShapeData& data, std::size_t channel, float w, ShapeWeight (&out)[2])
{
    if (!(w > kMinBlendWeight))
        return 0;
    const MeshBlendShapeChannel& c = data.channels[channel];
    const std::int64_t first = c.frameIndex;
    const std::int64_t n = c.frameCount;
    if (first < 0 || n <= 0 || std::uint64_t(first + n) > data.shapes.size() ||
        std::uint64_t(first + n) > data.fullWeights.size())
        return 0;
    const float* full = data.fullWeights.data() + first;
    if (w < full[0] || n == 1)
    {
        out[0] = {std::uint32_t(first), w / full[0]};
        return 1;
    }
    if (w <= full[n - 1])
    {
        std::int64_t k = 0;
        while (k + 1 <= n - 2 && full[k + 1] < w)
            ++k;
        const float span = full[k + 1] - full[k];
        const float t = span > 0.0f ? (w - full[k]) / span : 1.0f;
        out[0] = {std::uint32_t(first + k), 1.0f - t};
        out[1] = {std::uint32_t(first + k + 1), t};
        return 2;
    }
    out[0] = {std::uint32_t(first + n - 1), 1.0f};
    return 1;
}

bool ShapeInside(const MeshBlendShape& shape, const BlendShapeData& data)
{
    return std::uint64_t(shape.firstVertex) + shape.vertexCount <= data.vertices.size();
}

void AddScaled(std::uint8_t* at, const Vector3f& delta, float weight)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    v[0] += delta.x * weight;
    v[1] += delta.y * weight;
    v[2] += delta.z * weight;
    std::memcpy(at, v, sizeof(v));
}

// The weighted sum of the bones' matrices for one vertex.
Matrix4x4f BlendedMatrix(const SkinDeformJob& job, std::uint32_t vertex)
{
    const Matrix4x4f* bones = job.boneMatrices;
    auto valid = [&](std::int32_t index) { return index >= 0 && index < job.boneCount; };
    Matrix4x4f m;
    if (job.bonesPerVertex == 1)
    {
        const std::int32_t index =
            std::int32_t(static_cast<const std::uint32_t*>(job.influences)[vertex]);
        if (valid(index))
            return bones[index];
        m.SetIdentity();
        return m;
    }
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t indices[4] = {0, 0, 0, 0};
    int count = 0;
    if (job.bonesPerVertex == 2)
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(job.influences)[vertex];
        for (count = 0; count < 2; ++count)
        {
            weights[count] = b.weight[count];
            indices[count] = b.boneIndex[count];
        }
    }
    else
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(job.influences)[vertex];
        for (count = 0; count < 4; ++count)
        {
            weights[count] = b.weight[count];
            indices[count] = b.boneIndex[count];
        }
    }
    for (int i = 0; i < count; ++i)
    {
        if (!valid(indices[i]))
            continue;
        for (int e = 0; e < 16; ++e)
            m[e] += bones[indices[i]][e] * weights[i];
    }
    return m;
}

void TransformAt(std::uint8_t* at, const Matrix4x4f& m, bool point)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    float r[3];
    for (int row = 0; row < 3; ++row)
        r[row] = m.Get(row, 0) * v[0] + m.Get(row, 1) * v[1] + m.Get(row, 2) * v[2] +
                 (point ? m.Get(row, 3) : 0.0f);
    std::memcpy(at, r, sizeof(r));
}
} // namespace

void BlendShapeData::ApplyShape(const MeshBlendShape& shape, const BlendShapeData& data,
                                const SkinDeformJob& job, std::uint8_t* destination, float weight)
{
    if (!(weight > kMinBlendWeight) || !ShapeInside(shape, data))
        return;
    weight = std::min(weight, 1.0f);
    const bool normals = job.hasNormals != 0 && shape.hasNormals;
    const bool tangents = normals && job.hasTangents != 0 && shape.hasTangents;
    const BlendShapeVertex* vertices = data.vertices.data() + shape.firstVertex;
    for (std::uint32_t i = 0; i < shape.vertexCount; ++i)
    {
        const BlendShapeVertex& v = vertices[i];
        if (v.index >= job.vertexCount)
            continue;
        std::uint8_t* at = destination + std::size_t(v.index) * job.sourceStride;
        AddScaled(at, v.vertex, weight);
        if (normals)
            AddScaled(at + job.normalOffset, v.normal, weight);
        if (tangents)
            AddScaled(at + job.tangentOffset, v.tangent, weight);
    }
}

void BlendShapeData::ApplyAll(const SkinDeformJob& job, std::uint8_t* destination) const
{
    std::memcpy(destination, job.source, std::size_t(job.vertexCount) * job.sourceStride);
    const std::size_t channelCount =
        std::min<std::size_t>(std::size_t(std::max(job.blendChannelCount, 0)), channels.size());
    for (std::size_t c = 0; c < channelCount; ++c)
    {
        ShapeWeight applied[2];
        const int count = ChannelShapes(*this, c, job.blendWeights[c], applied);
        for (int i = 0; i < count; ++i)
            ApplyShape(shapes[applied[i].shape], *this, job, destination, applied[i].weight);
    }
}

void BlendShapeData::ApplyToVertices(const SkinDeformJob& job, const std::uint32_t (&targets)[4],
                                     float (&positions)[12], float (&normals)[12]) const
{
    const std::size_t channelCount =
        std::min<std::size_t>(std::size_t(std::max(job.blendChannelCount, 0)), channels.size());
    for (std::size_t c = 0; c < channelCount; ++c)
    {
        ShapeWeight applied[2];
        const int count = ChannelShapes(*this, c, job.blendWeights[c], applied);
        for (int a = 0; a < count; ++a)
        {
            const MeshBlendShape& shape = shapes[applied[a].shape];
            const float weight = std::min(applied[a].weight, 1.0f);
            if (!(weight > kMinBlendWeight) || !ShapeInside(shape, *this))
                continue;
            const BlendShapeVertex* first = vertices.data() + shape.firstVertex;
            const BlendShapeVertex* last = first + shape.vertexCount;
            const bool withNormals = job.hasNormals != 0 && shape.hasNormals;
            for (int k = 0; k < 4; ++k)
            {
                const BlendShapeVertex* found = std::lower_bound(
                    first, last, targets[k],
                    [](const BlendShapeVertex& v, std::uint32_t index) { return v.index < index; });
                if (found == last || found->index != targets[k])
                    continue;
                positions[k] += found->vertex.x * weight;
                positions[4 + k] += found->vertex.y * weight;
                positions[8 + k] += found->vertex.z * weight;
                if (withNormals)
                {
                    normals[k] += found->normal.x * weight;
                    normals[4 + k] += found->normal.y * weight;
                    normals[8 + k] += found->normal.z * weight;
                }
            }
        }
    }
}

SkinDeformJob* SkinDeformJob::Create(std::int32_t boneCount, std::int32_t blendChannelCount,
                                     bool needMatrix)
{
    const std::size_t matrices =
        boneCount > 0 ? std::size_t(boneCount) : (needMatrix ? std::size_t(1) : 0);
    const std::size_t channels = blendChannelCount > 0 ? std::size_t(blendChannelCount) : 0;
    const std::size_t bytes = RecordBytes() + matrices * sizeof(Matrix4x4f) + channels * sizeof(float);
    void* block = VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, kJobAlignment);
    std::memset(block, 0, bytes);
    auto* job = new (block) SkinDeformJob();
    job->releaseAfterRun = 1;
    job->refCount.store(1, std::memory_order_relaxed);
    std::uint8_t* tail = static_cast<std::uint8_t*>(block) + RecordBytes();
    if (matrices != 0)
        job->boneMatrices = reinterpret_cast<Matrix4x4f*>(tail);
    if (channels != 0)
        job->blendWeights = reinterpret_cast<float*>(tail + matrices * sizeof(Matrix4x4f));
    job->boneCount = boneCount;
    job->blendChannelCount = blendChannelCount;
    return job;
}

void SkinDeformJob::Run()
{
    if (!fence.IsEmpty())
        WaitForJobFence(fence);
    if (destination == nullptr)
        return;
    const std::size_t sourceBytes = std::size_t(vertexCount) * sourceStride;
    const bool blend = blendChannelCount > 0 && blendShapes != nullptr && blendWeights != nullptr;
    if (!blend && boneCount <= 0)
    {
        std::memcpy(destination, source, sourceBytes);
        if (boneMatrices != nullptr)
            for (std::uint32_t v = 0; v < vertexCount; ++v)
            {
                std::uint8_t* at = destination + std::size_t(v) * destinationStride;
                std::memcpy(at, source + std::size_t(v) * sourceStride, 12);
                TransformAt(at, boneMatrices[0], false);
            }
        return;
    }
    std::uint8_t* blended = nullptr;
    const std::uint8_t* skinSource = source;
    if (blend)
    {
        blended = static_cast<std::uint8_t*>(VELTA_MALLOC(kMemTempAlloc, std::max<std::size_t>(sourceBytes, 1)));
        blendShapes->ApplyAll(*this, blended);
        if (boneCount <= 0)
        {
            std::memcpy(destination, blended, sourceBytes);
            VELTA_FREE(kMemTempAlloc, blended);
            return;
        }
        skinSource = blended;
    }
    if (!SkinVerticesPacked(*this, skinSource))
        SkinVertices(skinSource);
    if (blended != nullptr)
        VELTA_FREE(kMemTempAlloc, blended);
}

void SkinDeformJob::SkinVertices(const std::uint8_t* src)
{
    if (boneMatrices == nullptr || influences == nullptr)
        return;
    // Tangents count only together with normals.
    const bool normals = hasNormals != 0;
    const bool tangents = normals && hasTangents != 0;
    const std::size_t copied = std::min(sourceStride, destinationStride);
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        std::uint8_t* out = destination + std::size_t(v) * destinationStride;
        std::memcpy(out, src + std::size_t(v) * sourceStride, copied);
        const Matrix4x4f m = BlendedMatrix(*this, v);
        TransformAt(out, m, true);
        if (normals)
            TransformAt(out + normalOffset, m, false);
        if (tangents)
            TransformAt(out + tangentOffset, m, false);
    }
}

void SkinDeformJob::Execute(void* data)
{
    auto* job = static_cast<SkinDeformJob*>(data);
    if (job->alternativeDestination != nullptr)
        job->destination = static_cast<std::uint8_t*>(job->alternativeDestination);
    job->Run();
    if (job->releaseAfterRun)
        job->Release();
}

void SkinDeformJob::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!fence.IsEmpty())
        WaitForJobFence(fence);
    if (mesh != nullptr)
        mesh->Release();
    this->~SkinDeformJob();
    VELTA_FREE(kMemTempJobAlloc, this);
}
