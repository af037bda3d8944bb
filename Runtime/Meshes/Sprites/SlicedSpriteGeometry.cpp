#include "Runtime/Meshes/Sprites/SlicedSpriteGeometry.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
struct SliceSpan
{
    int index;
    float srcOffset;
    float dstOffset;
    float srcLength;
    float dstLength;
};

// The kept spans of one axis: the two borders (shrunk together when the drawn length is below
// their sum) and the middle.
int ComputeAxisSpans(float low, float high, float spriteLength, float drawnLength,
                     SliceSpan (&spans)[3])
{
    const float length = std::abs(drawnLength);
    const float k = low + high > length ? length / (low + high) : 1.0f;
    const float sources[3] = {low, spriteLength - (low + high), high};
    const float destinations[3] = {k * low, length - (low + high), k * high};
    float srcOffset = 0.0f;
    float dstOffset = 0.0f;
    int kept = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (sources[i] > 0.0f && destinations[i] > 0.0f)
            spans[kept++] = SliceSpan{i, srcOffset, dstOffset, sources[i], destinations[i]};
        srcOffset += std::max(sources[i], 0.0f);
        dstOffset += std::max(destinations[i], 0.0f);
    }
    return kept;
}

// Counts saturate instead of overflowing for absurd sizes; they are refused afterwards.
std::uint32_t SaturatedCount(float value)
{
    if (!(value < 4294967040.0f))
        return 0xFFFFFFFFu;
    return std::uint32_t(value);
}

void WriteVertex(std::uint8_t* positions, int positionStride, std::uint8_t* uvs, int uvStride,
                 std::uint32_t at, float x, float y, float u, float v)
{
    const float position[3] = {x, y, 0.0f};
    const float uv[2] = {u, v};
    std::memcpy(positions + std::size_t(at) * std::size_t(positionStride), position,
                sizeof position);
    std::memcpy(uvs + std::size_t(at) * std::size_t(uvStride), uv, sizeof uv);
}
} // namespace

int ComputeSpriteSlices(const Vector4f& border, const Vector2f& origin, const Vector2f& size,
                        const Vector2f& spriteSize, SpriteSlice (&slices)[kMaxSpriteSlices])
{
    SliceSpan columns[3];
    SliceSpan rows[3];
    const int columnCount = ComputeAxisSpans(border.x, border.z, spriteSize.x, size.x, columns);
    const int rowCount = ComputeAxisSpans(border.y, border.w, spriteSize.y, size.y, rows);
    const Vector2f mirrored(size.x < 0.0f ? size.x : 0.0f, size.y < 0.0f ? size.y : 0.0f);
    int count = 0;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
        {
            SpriteSlice& slice = slices[count++];
            slice.sliceIndex = columns[c].index + 3 * rows[r].index;
            slice.srcOffset = Vector2f(columns[c].srcOffset, rows[r].srcOffset);
            slice.srcSize = Vector2f(columns[c].srcLength, rows[r].srcLength);
            slice.dstSize = Vector2f(columns[c].dstLength, rows[r].dstLength);
            slice.dstPos = Vector2f(origin.x + columns[c].dstOffset + mirrored.x,
                                    origin.y + rows[r].dstOffset + mirrored.y);
        }
    return count;
}

Vector2f SliceTileCounts(const SpriteSlice& slice, std::int32_t drawMode, bool adaptive,
                         float threshold)
{
    if (drawMode != kSpriteDrawModeTiled)
        return Vector2f(1.0f, 1.0f);
    const float q[2] = {slice.dstSize.x / slice.srcSize.x, slice.dstSize.y / slice.srcSize.y};
    const float src[2] = {slice.srcSize.x, slice.srcSize.y};
    float n[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!adaptive)
        {
            n[axis] = q[axis];
            continue;
        }
        const float whole = std::floor(q[axis]);
        n[axis] = (q[axis] - whole) > src[axis] * threshold ? whole + 1.0f : whole;
        n[axis] = std::max(1.0f, n[axis]);
    }
    return Vector2f(n[0], n[1]);
}

Vector2f SliceTileSize(const SpriteSlice& slice, std::int32_t drawMode, bool adaptive,
                       const Vector2f& tileCounts)
{
    if (drawMode != kSpriteDrawModeTiled)
        return slice.dstSize;
    if (!adaptive)
        return slice.srcSize;
    return Vector2f(slice.dstSize.x / tileCounts.x, slice.dstSize.y / tileCounts.y);
}

void CountSliceGeometry(float threshold, std::int32_t drawMode, bool adaptive,
                        const SpriteSlice* slices, int count, std::uint32_t& indices,
                        std::uint32_t& vertices)
{
    indices = 0;
    vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector2f n = SliceTileCounts(slices[i], drawMode, adaptive, threshold);
        // Whole tiles are drawn for the fractional counts of the continuous mode.
        const float tiles = std::ceil(n.x) * std::ceil(n.y);
        vertices = SaturatedCount(float(vertices) + 4.0f * tiles);
        indices = SaturatedCount(float(indices) + 6.0f * tiles);
    }
}

void GenerateSliceGeometry(const SliceGenerationJob& job)
{
    SharedMeshData& mesh = *job.mesh;
    std::uint8_t* positions = SpriteMesh::Positions(mesh);
    std::uint8_t* uvs = SpriteMesh::UVs(mesh);
    if (positions == nullptr || uvs == nullptr)
        return;
    const int positionStride = SpriteMesh::PositionStride(mesh);
    const int uvStride = SpriteMesh::UVStride(mesh);
    std::uint16_t* indices = SpriteMesh::Indices(mesh);
    const std::uint32_t vertexCapacity = mesh.m_VertexData.GetVertexCount();
    const std::uint32_t indexCapacity = mesh.GetIndexCount();
    const float uA = job.uvRect.x, vA = job.uvRect.y, uB = job.uvRect.z, vB = job.uvRect.w;
    std::uint32_t vc = 0;
    std::uint32_t ic = 0;
    for (int s = 0; s < job.sliceCount; ++s)
    {
        const SpriteSlice& slice = job.slices[s];
        const Vector2f t = SliceTileCounts(slice, job.drawMode, job.adaptive, job.threshold[0]);
        const Vector2f o = SliceTileSize(slice, job.drawMode, job.adaptive, t);
        const float tiles = std::ceil(t.x) * std::ceil(t.y);
        const float neededVertices = float(vc) + 4.0f * tiles;
        const float neededIndices = float(ic) + 6.0f * tiles;
        if (neededVertices > float(vertexCapacity) || neededIndices > float(indexCapacity))
        {
            ErrorString(FormatString("Only allocated %d,%d but needs %d, %d for Sprite tiling "
                                     "generation",
                                     int(vertexCapacity), int(indexCapacity),
                                     int(std::min(neededVertices, 2147483520.0f)),
                                     int(std::min(neededIndices, 2147483520.0f)))
                            .c_str());
            return;
        }
        const float uMin = uA + (uB - uA) * slice.srcOffset.x / job.spriteSize.x;
        const float vMin = vA + (vB - vA) * slice.srcOffset.y / job.spriteSize.y;
        const float uMax = uA + (uB - uA) * (slice.srcOffset.x + slice.srcSize.x) / job.spriteSize.x;
        const float vMax = vA + (vB - vA) * (slice.srcOffset.y + slice.srcSize.y) / job.spriteSize.y;
        for (int r = 0; float(r) < t.y; ++r)
        {
            const float F = (t.y - float(r) > 1.0f || job.adaptive) ? 1.0f : t.y - float(r);
            const float vTop = vMax * F + vMin * (1.0f - F);
            const float y0 = slice.dstPos.y + float(r) * o.y;
            const float y1 = slice.dstPos.y + (float(r) + F) * o.y;
            for (int c = 0; float(c) < t.x; ++c)
            {
                const float K = (t.x - float(c) > 1.0f || job.adaptive) ? 1.0f : t.x - float(c);
                const float uRight = uMax * K + uMin * (1.0f - K);
                const float x0 = slice.dstPos.x + float(c) * o.x;
                const float x1 = slice.dstPos.x + (float(c) + K) * o.x;
                WriteVertex(positions, positionStride, uvs, uvStride, vc, x0, y0, uMin, vMin);
                WriteVertex(positions, positionStride, uvs, uvStride, vc + 1, x1, y0, uRight, vMin);
                WriteVertex(positions, positionStride, uvs, uvStride, vc + 2, x1, y1, uRight, vTop);
                WriteVertex(positions, positionStride, uvs, uvStride, vc + 3, x0, y1, uMin, vTop);
                const std::uint16_t base = std::uint16_t(vc);
                const std::uint16_t quad[6] = {base,
                                               std::uint16_t(base + 2),
                                               std::uint16_t(base + 1),
                                               base,
                                               std::uint16_t(base + 3),
                                               std::uint16_t(base + 2)};
                std::memcpy(indices + ic, quad, sizeof quad);
                vc += 4;
                ic += 6;
            }
        }
    }
}

void SliceGenerationJob::Run(void* data)
{
    SliceGenerationJob* job = static_cast<SliceGenerationJob*>(data);
    GenerateSliceGeometry(*job);
    job->mesh->Release();
    job->~SliceGenerationJob();
    VELTA_FREE(kMemTempJobAlloc, job);
}

namespace
{
Vector4f SpriteCornerUVs(const Sprite& sprite, const Vector2f& spriteSize)
{
    const SpriteRenderData& rd = sprite.GetRenderData();
    SpriteUVMapping mapping;
    mapping.uvTransform = rd.uvTransform;
    mapping.textureRect = rd.textureRect;
    mapping.textureRectOffset = rd.textureRectOffset;
    mapping.packingRotation = rd.GetPackingRotation();
    if (const Texture2D* texture = rd.texture.Get())
    {
        mapping.textureWidth = float(texture->Width());
        mapping.textureHeight = float(texture->Height());
    }
    mapping.pivot = sprite.GetPivot();
    mapping.rect = sprite.GetRect();
    const Vector2f& pivot = sprite.GetPivot();
    Vector2f a(0.0f, 0.0f);
    Vector2f b(1.0f, 1.0f);
    mapping.Map(-pivot.x * spriteSize.x, -pivot.y * spriteSize.y, a);
    mapping.Map((1.0f - pivot.x) * spriteSize.x, (1.0f - pivot.y) * spriteSize.y, b);
    return Vector4f(a.x, a.y, b.x, b.y);
}

void WriteStretchedQuad(SharedMeshData& mesh, const Vector2f& origin, const Vector2f& size,
                        const Vector4f& uv)
{
    SpriteMesh::ResizeVertices(mesh, 4);
    SpriteMesh::ResizeIndices(mesh, 6);
    std::uint8_t* positions = SpriteMesh::Positions(mesh);
    std::uint8_t* uvs = SpriteMesh::UVs(mesh);
    if (positions != nullptr && uvs != nullptr)
    {
        const int ps = SpriteMesh::PositionStride(mesh);
        const int us = SpriteMesh::UVStride(mesh);
        WriteVertex(positions, ps, uvs, us, 0, origin.x, origin.y, uv.x, uv.y);
        WriteVertex(positions, ps, uvs, us, 1, origin.x, origin.y + size.y, uv.x, uv.w);
        WriteVertex(positions, ps, uvs, us, 2, origin.x + size.x, origin.y + size.y, uv.z, uv.w);
        WriteVertex(positions, ps, uvs, us, 3, origin.x + size.x, origin.y, uv.z, uv.y);
    }
    const std::uint16_t quad[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(SpriteMesh::Indices(mesh), quad, sizeof quad);
    SpriteMesh::SetSingleSubMesh(mesh, 6, 4);
}
} // namespace

bool BuildSlicedSprite(JobFence& fence, SharedMeshData* mesh, const Vector2f& size,
                       std::int32_t drawMode, bool adaptive, const Sprite& sprite,
                       float threshold)
{
    const float ppu = sprite.GetPixelsPerUnit();
    const Vector4f& pixels = sprite.GetBorder();
    const Vector4f border(pixels.x / ppu, pixels.y / ppu, pixels.z / ppu, pixels.w / ppu);
    const Vector2f spriteSize(sprite.GetRect().width / ppu, sprite.GetRect().height / ppu);
    const Vector2f& pivot = sprite.GetPivot();
    const Vector2f origin(-(pivot.x * size.x), -(pivot.y * size.y));

    void* memory = VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SliceGenerationJob), 16);
    SliceGenerationJob* job = new (memory) SliceGenerationJob();
    job->sliceCount = ComputeSpriteSlices(border, origin, size, spriteSize, job->slices);
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    CountSliceGeometry(threshold, drawMode, adaptive, job->slices, job->sliceCount, indexCount,
                       vertexCount);
    const Vector4f uv = SpriteCornerUVs(sprite, spriteSize);

    if (vertexCount < 1 || vertexCount > kMaxSlicedSpriteVertices || indexCount < 1 ||
        indexCount > kMaxSlicedSpriteIndices)
    {
        if (vertexCount != 0 && indexCount != 0)
            ErrorString(FormatString("Cannot generate 9 slice most likely because the size is too "
                                     "big. Requires %d vertices and %d indices",
                                     int(std::min<std::uint32_t>(vertexCount, 0x7FFFFFFF)),
                                     int(std::min<std::uint32_t>(indexCount, 0x7FFFFFFF)))
                            .c_str());
        WriteStretchedQuad(*mesh, origin, size, uv);
        mesh->Release();
        job->~SliceGenerationJob();
        VELTA_FREE(kMemTempJobAlloc, job);
        return false;
    }
    job->uvRect = uv;
    std::fill(std::begin(job->threshold), std::end(job->threshold), threshold);
    job->spriteSize = spriteSize;
    job->mesh = mesh;
    job->drawMode = drawMode;
    job->adaptive = adaptive;
    SpriteMesh::ResizeVertices(*mesh, vertexCount);
    SpriteMesh::ResizeIndices(*mesh, indexCount);
    SpriteMesh::SetSingleSubMesh(*mesh, indexCount, vertexCount);
    ScheduleJob(fence, &SliceGenerationJob::Run, job);
    return true;
}
