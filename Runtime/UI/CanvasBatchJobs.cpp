#include "Runtime/UI/CanvasBatch.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace UI
{
namespace
{
constexpr std::uint32_t kMaxRecordVertices = 65535;
constexpr std::uint32_t ChannelNormalBit = 8;
constexpr std::uint32_t ChannelTangentBit = 16;
// Device channel formats of the canvas vertex layout.
constexpr std::uint8_t kLayoutFloat = 0;
constexpr std::uint8_t kLayoutUNorm8 = 2;

struct PropertyIds
{
    std::int32_t mainTex = -1, texelSize = -1, alphaTex = -1, sampleAdd = -1, useClip = -1,
                 clipRect = -1;
};
PropertyIds s_Ids;

struct CanvasRenderable
{
    std::int32_t material = 0;
    std::int32_t mainTexture = 0;
    std::int32_t alphaTexture = 0;
    Vector4f texelSize{0, 0, 0, 0};
    SharedMeshData* mesh = nullptr;
    SubMesh subMesh;
    std::int32_t output = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Vector4f overlapLow{0, 0, 0, 0};
    Vector4f overlapHigh{0, 0, 0, 0};
    CanvasBox canvasBounds;
    ColorRGBA color{1, 1, 1, 1};
    float groupAlpha = 1.0f;
    Vector4f clipRect{0, 0, 0, 0};
    bool alphaOnly = false, clip = false, nested = false, flat = true, culled = false,
         visible = false;
};

struct CanvasSortKey
{
    std::int32_t renderable;
    std::int32_t depth;
    std::int32_t material;
    std::uint32_t texture;
};

struct DrawItem
{
    SharedMeshData* mesh;
    std::uint32_t firstVertex, vertexCount, firstIndexByte, indexCount;
    Matrix4x4f matrix;
    ColorRGBA color;
    std::uint32_t baseVertex;
};

struct GatherRange
{
    int begin = 0, end = 0;
    int kept = 0;
    std::uint64_t vertices = 0, indices = 0;
    CanvasBox bounds;
};
} // namespace

struct CanvasSortData;

// The device hands the fill job its entry; the owner rides behind it.
struct CanvasFillEntry
{
    GeometryBufferFillJob job;
    CanvasSortData* owner = nullptr;
};

struct CanvasSortData
{
    CanvasGeometry* geometry = nullptr;
    const CanvasInstruction* instructions = nullptr;
    CanvasBuildParams params;
    bool linear = false;
    std::uint32_t tintAlpha = 255;
    std::vector<GatherRange> ranges;
    std::vector<CanvasRenderable> renderables;
    int renderableCount = 0;
    std::vector<CanvasRenderable> sorted;
    std::vector<DrawItem> items;
    CanvasBox bounds;
    std::uint32_t channels = 0;
    std::uint32_t stride = 0;
    GeometryBufferFillOutput output;
    CanvasFillEntry fill;
};

float CanvasGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

namespace
{
bool Overlaps(const CanvasRenderable& a, const CanvasRenderable& b)
{
    return a.overlapHigh.x > b.overlapLow.x && a.overlapHigh.y > b.overlapLow.y &&
           a.overlapHigh.z > b.overlapLow.z && a.overlapHigh.w > b.overlapLow.w;
}

bool ClipRectsEqual(const Vector4f& a, const Vector4f& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f &&
           std::fabs(a.z - b.z) <= 1e-6f && std::fabs(a.w - b.w) <= 1e-6f;
}

bool SameDrawState(const CanvasRenderable& a, const CanvasRenderable& b)
{
    return a.material == b.material && a.mainTexture == b.mainTexture &&
           a.alphaOnly == b.alphaOnly && a.clip == b.clip &&
           (!a.clip || ClipRectsEqual(a.clipRect, b.clipRect));
}

bool CanBatch(const CanvasRenderable& added, const CanvasRenderable& existing)
{
    return !added.nested && !existing.nested && added.flat && SameDrawState(added, existing);
}

bool IsVisible(const CanvasRenderable& r, bool notWorld)
{
    if (notWorld && r.canvasBounds.min.x >= r.canvasBounds.max.x &&
        r.canvasBounds.min.y >= r.canvasBounds.max.y)
        return false;
    return r.mesh != nullptr && r.subMesh.indexCount != 0 && r.subMesh.vertexCount != 0 &&
           !r.culled && r.groupAlpha > 0.0f && r.color.a > 0.0f &&
           InstanceIdToObject(r.material) != nullptr;
}

void FillRenderable(CanvasRenderable& r, const CanvasInstruction& instruction, int k)
{
    r = CanvasRenderable();
    r.material = k < instruction.drawCount ? instruction.materials[k] : 0;
    if (k < instruction.drawCount)
        r.subMesh = instruction.subMeshes[k];
    r.mainTexture = instruction.mainTexture;
    r.alphaTexture = instruction.alphaTexture;
    r.texelSize = instruction.texelSize;
    r.mesh = instruction.mesh;
    r.matrix = instruction.localToRoot;
    r.overlapLow = instruction.overlapLow;
    r.overlapHigh = instruction.overlapHigh;
    r.canvasBounds = instruction.canvasBounds;
    r.color = instruction.color;
    r.groupAlpha = instruction.groupAlpha;
    r.clipRect = instruction.clipRect;
    r.alphaOnly = instruction.alphaOnly;
    r.clip = instruction.clip;
    r.nested = instruction.nested;
    r.flat = instruction.flat;
    r.culled = instruction.culled;
}

// Job: one range of instructions into its slice of renderables, keeping the visible ones.
void GatherJob(void* userData, unsigned index)
{
    CanvasSortData& data = *static_cast<CanvasSortData*>(userData);
    GatherRange& range = data.ranges[index];
    CanvasRenderable* slice = data.renderables.data() + std::size_t(range.begin) * kMaxCanvasSubMeshes;
    int kept = 0;
    for (int i = range.begin; i < range.end; ++i)
    {
        const CanvasInstruction& instruction = data.instructions[i];
        const int draws = std::max(instruction.drawCount, 1);
        for (int k = 0; k < draws; ++k)
        {
            CanvasRenderable& r = slice[kept];
            FillRenderable(r, instruction, k);
            if (r.nested)
            {
                r.mesh = nullptr;
                r.visible = true;
            }
            else if (IsVisible(r, data.params.notWorld))
            {
                r.visible = true;
                r.mesh->Retain();
                range.vertices += r.subMesh.vertexCount;
                range.indices += r.subMesh.indexCount;
                range.bounds.Encapsulate(r.canvasBounds);
            }
            else
                continue;
            r.output = kept++;
        }
    }
    range.kept = kept;
}

void CombineJob(void* userData)
{
    CanvasSortData& data = *static_cast<CanvasSortData*>(userData);
    int at = 0;
    for (const GatherRange& range : data.ranges)
    {
        const CanvasRenderable* slice =
            data.renderables.data() + std::size_t(range.begin) * kMaxCanvasSubMeshes;
        for (int i = 0; i < range.kept; ++i, ++at)
        {
            if (slice + i != data.renderables.data() + at)
                data.renderables[std::size_t(at)] = slice[i];
            data.renderables[std::size_t(at)].output = at;
        }
        if (range.vertices > 0)
            data.bounds.Encapsulate(range.bounds);
    }
    data.renderableCount = at;
}

std::int64_t CellKey(int x, int y)
{
    return (std::int64_t(x) << 32) ^ std::int64_t(std::uint32_t(y));
}

struct GridEntry
{
    int renderable;
    int depth;
};

int FloorDiv(float value, int cell)
{
    const float q = std::floor(value / float(cell));
    return int(std::clamp(q, -1.0e9f, 1.0e9f));
}

int CeilDiv(float value, int cell)
{
    const float q = std::ceil(value / float(cell));
    return int(std::clamp(q, -1.0e9f, 1.0e9f));
}

// Job: gives each renderable a depth on a uniform grid and sorts them.
void SortJob(void* userData)
{
    CanvasSortData& data = *static_cast<CanvasSortData*>(userData);
    const int count = data.renderableCount;
    const CanvasBox& b = data.bounds;
    const float extent = b.IsEmpty() || count == 0 ? 120.0f
                                                     : std::max(b.max.x - b.min.x, b.max.y - b.min.y);
    int cell = std::max(data.params.cellSize, int(data.params.bucket * extent));
    cell = std::max(cell, 1);

    std::unordered_map<std::int64_t, std::vector<GridEntry>> grid;
    int baseDepth = 0;
    int running = 0;
    std::vector<CanvasSortKey> keys(static_cast<std::size_t>(count));
    // Elements spanning very many cells are limited to a bounded walk.
    constexpr std::int64_t kMaxCellsPerElement = 1 << 16;
    for (int i = 0; i < count; ++i)
    {
        CanvasRenderable& r = data.renderables[std::size_t(i)];
        int depth = 0;
        if (r.flat && !r.nested)
        {
            const int x0 = FloorDiv(r.canvasBounds.min.x, cell), x1 = CeilDiv(r.canvasBounds.max.x, cell);
            const int y0 = FloorDiv(r.canvasBounds.min.y, cell), y1 = CeilDiv(r.canvasBounds.max.y, cell);
            const std::int64_t cells = std::int64_t(std::max(0, x1 - x0)) * std::max(0, y1 - y0);
            const bool walk = cells <= kMaxCellsPerElement;
            int answer = 0;
            if (walk)
                for (int x = x0; x < x1; ++x)
                    for (int y = y0; y < y1; ++y)
                    {
                        const auto found = grid.find(CellKey(x, y));
                        if (found == grid.end())
                            continue;
                        int highest = -1;
                        for (const GridEntry& e : found->second)
                            if (Overlaps(r, data.renderables[std::size_t(e.renderable)]))
                                highest = std::max(highest, e.depth);
                        int cellAnswer = highest + 1;
                        if (highest >= 0)
                        {
                            bool all = true;
                            for (const GridEntry& e : found->second)
                                if (e.depth == highest &&
                                    Overlaps(r, data.renderables[std::size_t(e.renderable)]) &&
                                    !CanBatch(r, data.renderables[std::size_t(e.renderable)]))
                                    all = false;
                            cellAnswer = all ? highest : highest + 1;
                        }
                        answer = std::max(answer, cellAnswer);
                    }
            else
                answer = running - baseDepth + 1;
            if (walk)
                for (int x = x0; x < x1; ++x)
                    for (int y = y0; y < y1; ++y)
                        grid[CellKey(x, y)].push_back({i, answer});
            depth = answer + baseDepth;
            running = std::max(running, depth);
        }
        else
        {
            depth = ++running;
            grid.clear();
            baseDepth = running;
        }
        keys[std::size_t(i)] = {i, depth, r.material, std::uint32_t(r.mainTexture)};
    }
    std::sort(keys.begin(), keys.end(), [](const CanvasSortKey& a, const CanvasSortKey& c) {
        if (a.depth != c.depth)
            return a.depth < c.depth;
        if (a.material != c.material)
            return a.material < c.material;
        if (a.texture != c.texture)
            return a.texture < c.texture;
        return a.renderable < c.renderable;
    });
    data.sorted.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        data.sorted[std::size_t(i)] = data.renderables[std::size_t(keys[std::size_t(i)].renderable)];
}

ShaderPropertySheet* NextRecordSheet(CanvasGeometry& geometry)
{
    if (geometry.usedRecords >= int(geometry.records.size()))
        geometry.records.emplace_back();
    CanvasDrawRecord& record = geometry.records[std::size_t(geometry.usedRecords)];
    if (record.sheet != nullptr && record.sheet->RefCount() != 1)
    {
        record.sheet->Release();
        record.sheet = nullptr;
    }
    if (record.sheet == nullptr)
        record.sheet = new ShaderPropertySheet(kMemShader);
    record.sheet->ReserveProperties(6);
    return record.sheet;
}

void SetRecordProperties(ShaderPropertySheet& sheet, const CanvasRenderable& first)
{
    TextureEnvironment main;
    main.textureID = TextureID(first.mainTexture);
    main.dimension = kTexDim2D;
    sheet.SetTextureValue(s_Ids.mainTex, main);
    sheet.SetVectorValue(s_Ids.texelSize, first.texelSize);
    TextureEnvironment alpha;
    alpha.textureID = TextureID(first.alphaTexture);
    alpha.dimension = kTexDim2D;
    sheet.SetTextureValue(s_Ids.alphaTex, alpha);
    sheet.SetVectorValue(s_Ids.sampleAdd, first.alphaOnly ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0));
    sheet.SetFloatValue(s_Ids.useClip, first.clip ? 1.0f : 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    sheet.SetVectorValue(s_Ids.clipRect,
                         first.clip ? Vector4f(first.clipRect.x, first.clipRect.y,
                                               first.clipRect.x + first.clipRect.z,
                                               first.clipRect.y + first.clipRect.w)
                                    : Vector4f(-inf, -inf, inf, inf));
}

ColorRGBA ItemColor(const CanvasRenderable& r, std::uint32_t tintAlpha, bool linear)
{
    ColorRGBA c = r.color;
    if (linear)
    {
        c.r = CanvasGammaToLinear(c.r);
        c.g = CanvasGammaToLinear(c.g);
        c.b = CanvasGammaToLinear(c.b);
    }
    // The tint's colour channels are white, which stays white in both colour spaces.
    c.a = float(tintAlpha) / 255.0f * r.color.a * r.groupAlpha;
    return c;
}

// Job: cuts the sorted renderables into groups of one material and draw records of one
// texture and clip state each.
void BatchJob(void* userData)
{
    CanvasSortData& data = *static_cast<CanvasSortData*>(userData);
    CanvasGeometry& geometry = *data.geometry;
    std::uint32_t indicesSoFar = 0, verticesSoFar = 0;
    const int count = int(data.sorted.size());
    int i = 0;
    while (i < count)
    {
        const CanvasRenderable& head = data.sorted[std::size_t(i)];
        if (head.nested)
        {
            geometry.groups.push_back({1, 0, geometry.usedRecords, 0});
            ++i;
            continue;
        }
        CanvasBatchGroup group{0, head.material, geometry.usedRecords, 0};
        while (i < count && !data.sorted[std::size_t(i)].nested &&
               data.sorted[std::size_t(i)].material == group.material)
        {
            const CanvasRenderable& first = data.sorted[std::size_t(i)];
            ShaderPropertySheet* sheet = NextRecordSheet(geometry);
            SetRecordProperties(*sheet, first);
            CanvasDrawRecord& record = geometry.records[std::size_t(geometry.usedRecords)];
            record.range = DrawBufferRange();
            record.range.firstIndexByte = indicesSoFar * 2;
            record.range.baseVertex = verticesSoFar;
            record.range.instanceCount = 1;
            std::uint32_t recordVertices = 0, recordIndices = 0;
            while (i < count)
            {
                const CanvasRenderable& r = data.sorted[std::size_t(i)];
                if (r.nested || !SameDrawState(r, first))
                    break;
                if (r.subMesh.vertexCount > kMaxRecordVertices)
                {
                    // Too large for 16-bit indices: left out of the batch.
                    ++i;
                    continue;
                }
                if (recordVertices + r.subMesh.vertexCount > kMaxRecordVertices)
                    break;
                data.items.push_back({r.mesh, r.subMesh.firstVertex, r.subMesh.vertexCount,
                                      r.subMesh.firstByte, r.subMesh.indexCount, r.matrix,
                                      ItemColor(r, data.tintAlpha, data.linear),
                                      record.range.baseVertex});
                recordVertices += r.subMesh.vertexCount;
                recordIndices += r.subMesh.indexCount;
                geometry.bounds.Encapsulate(r.canvasBounds);
                ++i;
            }
            record.range.indexCount = recordIndices;
            record.range.vertexCount = recordVertices;
            indicesSoFar += recordIndices;
            verticesSoFar += recordVertices;
            ++geometry.usedRecords;
            ++group.recordCount;
        }
        geometry.groups.push_back(group);
    }
}

std::uint8_t ToByte(float value)
{
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

template <class T>
const T* ChannelAt(const VertexData& vertices, int channel, std::uint32_t vertex, int format, int dimension)
{
    const ChannelInfo& info = vertices.GetChannel(channel);
    if (!vertices.HasChannel(channel) || info.format != format || info.dimension < dimension)
        return nullptr;
    const std::uint8_t* base = vertices.GetChannelPointer(channel);
    if (base == nullptr)
        return nullptr;
    return reinterpret_cast<const T*>(base + std::size_t(vertices.GetChannelStride(channel)) * vertex);
}

void WriteFloats(std::uint8_t*& at, const float* values, int count)
{
    std::memcpy(at, values, sizeof(float) * std::size_t(count));
    at += sizeof(float) * std::size_t(count);
}

void FillVertex(std::uint8_t*& at, const DrawItem& item, std::uint32_t vertex, std::uint32_t channels,
                bool linear)
{
    const VertexData& vd = item.mesh->m_VertexData;
    const float* p = ChannelAt<float>(vd, kVertexChannelPosition, vertex, kVertexFormatFloat, 3);
    const Vector3f position = item.matrix.MultiplyPoint3(p ? Vector3f(p[0], p[1], p[2]) : Vector3f(0, 0, 0));
    WriteFloats(at, &position.x, 3);
    if (channels & ChannelNormalBit)
    {
        const float* n = ChannelAt<float>(vd, kVertexChannelNormal, vertex, kVertexFormatFloat, 3);
        const Vector3f normal = item.matrix.MultiplyVector3(n ? Vector3f(n[0], n[1], n[2]) : Vector3f(0, 0, -1));
        WriteFloats(at, &normal.x, 3);
    }
    float c[4] = {1, 1, 1, 1};
    if (const std::uint8_t* bytes = ChannelAt<std::uint8_t>(vd, kVertexChannelColor, vertex, kVertexFormatUNorm8, 4))
        for (int k = 0; k < 4; ++k)
            c[k] = float(bytes[k]) / 255.0f;
    else if (const float* floats = ChannelAt<float>(vd, kVertexChannelColor, vertex, kVertexFormatFloat, 4))
        for (int k = 0; k < 4; ++k)
            c[k] = float(ToByte(floats[k])) / 255.0f;
    if (linear)
        for (int k = 0; k < 3; ++k)
            c[k] = CanvasGammaToLinear(c[k]);
    const std::uint8_t colour[4] = {ToByte(c[0] * item.color.r), ToByte(c[1] * item.color.g),
                                    ToByte(c[2] * item.color.b), ToByte(c[3] * item.color.a)};
    std::memcpy(at, colour, 4);
    at += 4;
    for (int t = 0; t < 4; ++t)
    {
        if (t > 0 && !(channels & (1u << (t - 1))))
            continue;
        const float* uv = ChannelAt<float>(vd, kVertexChannelTexCoord0 + t, vertex, kVertexFormatFloat, 2);
        const float value[2] = {uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f};
        WriteFloats(at, value, 2);
    }
    if (channels & ChannelTangentBit)
    {
        const float* tg = ChannelAt<float>(vd, kVertexChannelTangent, vertex, kVertexFormatFloat, 4);
        const Vector3f t = item.matrix.MultiplyVector3(tg ? Vector3f(tg[0], tg[1], tg[2]) : Vector3f(1, 0, 0));
        const float tangent[4] = {t.x, t.y, t.z, tg ? tg[3] : -1.0f};
        WriteFloats(at, tangent, 4);
    }
}

// The device's geometry job: every draw item's vertices and indices into the two buffers.
void GeometryFillJob(void* jobData, unsigned)
{
    CanvasSortData* data = reinterpret_cast<CanvasFillEntry*>(jobData)->owner;
    std::uint8_t* vertices = static_cast<std::uint8_t*>(data->output.vertices);
    std::uint16_t* indices = static_cast<std::uint16_t*>(data->output.indices);
    const std::uint32_t vertexCapacity = data->stride == 0 ? 0 : data->output.vertexSize / data->stride;
    const std::uint32_t indexCapacity = data->output.indexSize / 2;
    std::uint32_t v = 0, written = 0;
    if (vertices != nullptr && indices != nullptr)
        for (const DrawItem& item : data->items)
        {
            const VertexData& vd = item.mesh->m_VertexData;
            if (v + item.vertexCount > vertexCapacity || written + item.indexCount > indexCapacity ||
                item.firstVertex + item.vertexCount > vd.GetVertexCount() ||
                item.firstIndexByte / 2 + item.indexCount > item.mesh->GetIndexCount())
                break;
            std::uint8_t* at = vertices + std::size_t(v) * data->stride;
            for (std::uint32_t k = 0; k < item.vertexCount; ++k)
                FillVertex(at, item, item.firstVertex + k, data->channels, data->linear);
            const std::uint16_t* source = item.mesh->GetIndices() + item.firstIndexByte / 2;
            for (std::uint32_t k = 0; k < item.indexCount; ++k)
                indices[written++] = std::uint16_t(v - item.baseVertex - item.firstVertex + source[k]);
            v += item.vertexCount;
        }
    for (const DrawItem& item : data->items)
        item.mesh->Release();
    data->items.clear();
}

std::uint32_t CanvasVertexStride(int channels)
{
    std::uint32_t stride = 24;
    if (channels & ChannelNormalBit)
        stride += 12;
    for (int bit : {1, 2, 4})
        if (channels & bit)
            stride += 8;
    if (channels & ChannelTangentBit)
        stride += 16;
    return stride;
}

VertexChannelsInfo CanvasVertexLayout(int channels)
{
    VertexChannelsInfo layout{};
    std::uint8_t offset = 0;
    layout.channels[kVertexChannelPosition] = {0, offset, kLayoutFloat, 3};
    offset += 12;
    if (channels & ChannelNormalBit)
    {
        layout.channels[kVertexChannelNormal] = {0, offset, kLayoutFloat, 3};
        offset += 12;
    }
    layout.channels[kVertexChannelColor] = {0, offset, kLayoutUNorm8, 4};
    offset += 4;
    for (int t = 0; t < 4; ++t)
    {
        if (t > 0 && !(channels & (1 << (t - 1))))
            continue;
        layout.channels[kVertexChannelTexCoord0 + t] = {0, offset, kLayoutFloat, 2};
        offset += 8;
    }
    if (channels & ChannelTangentBit)
        layout.channels[kVertexChannelTangent] = {0, offset, kLayoutFloat, 4};
    return layout;
}

void EnsureBuffer(SharedGfxBuffer*& holder, std::uint32_t size, std::uint32_t target, std::uint32_t stride)
{
    if (size == 0)
        return;
    if (holder != nullptr && holder->RefCount() == 1 && holder->GetBuffer() != nullptr &&
        holder->GetDesc().size >= size)
        return;
    if (holder != nullptr)
        holder->Release();
    GfxBufferDesc desc;
    desc.size = size;
    desc.stride = stride;
    desc.target = target;
    desc.mode = kGfxBufferModeDynamic;
    holder = SharedGfxBuffer::Create(desc);
}

void FreeSortData(CanvasGeometry& geometry)
{
    if (geometry.pending == nullptr)
        return;
    for (const DrawItem& item : geometry.pending->items)
        item.mesh->Release();
    delete geometry.pending;
    geometry.pending = nullptr;
}
} // namespace

void CanvasBatch::InitializePropertyIds()
{
    s_Ids.mainTex = PropertyIdForName("_MainTex");
    s_Ids.texelSize = PropertyIdForName("_MainTex_TexelSize");
    s_Ids.alphaTex = PropertyIdForName("_AlphaTex");
    s_Ids.sampleAdd = PropertyIdForName("_TextureSampleAdd");
    s_Ids.useClip = PropertyIdForName("_UseClipRect");
    s_Ids.clipRect = PropertyIdForName("_ClipRect");
}

void CanvasBatch::WaitForBuild(CanvasGeometry& geometry)
{
    CompleteJobFence(geometry.buildFence);
    if (geometry.fillJob != 0)
    {
        if (GfxDevice* device = GetGfxDevicePointer())
            device->WaitGeometryFillJob(geometry.fillJob);
        geometry.fillJob = 0;
    }
    FreeSortData(geometry);
}

void CanvasBatch::Build(CanvasGeometry& geometry, int instructionCount,
                        const CanvasInstruction* instructions, int totalVertices, int totalIndices,
                        const CanvasBuildParams& params, float canvasAlpha)
{
    if (s_Ids.mainTex == -1)
        InitializePropertyIds();
    WaitForBuild(geometry);
    geometry.groups.clear();
    geometry.usedRecords = 0;
    geometry.bounds = CanvasBox();
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;

    const std::uint32_t stride = CanvasVertexStride(params.channels);
    const std::uint64_t vertexBytes = std::uint64_t(stride) * std::uint64_t(std::max(totalVertices, 0));
    const std::uint64_t indexBytes = std::uint64_t(std::max(totalIndices, 0)) * 2;
    if (vertexBytes > 0xFFFFFFFFull || indexBytes > 0xFFFFFFFFull)
        return;
    EnsureBuffer(geometry.vertexBuffer, std::uint32_t(vertexBytes), kGfxBufferTargetVertex, stride);
    EnsureBuffer(geometry.indexBuffer, std::uint32_t(indexBytes), kGfxBufferTargetIndex, 2);
    geometry.stride = stride;
    geometry.declaration = device->LookupVertexDeclaration(CanvasVertexLayout(params.channels));
    if (instructionCount <= 0 || totalVertices <= 0 || totalIndices <= 0)
        return;

    auto* data = new CanvasSortData();
    geometry.pending = data;
    data->geometry = &geometry;
    data->instructions = instructions;
    data->params = params;
    data->linear = GetActiveColorSpaceSetting() == 1;
    data->tintAlpha = std::uint32_t(std::clamp(std::floor(canvasAlpha * 255.0f + 0.5f), 0.0f, 255.0f));
    data->channels = std::uint32_t(params.channels);
    data->stride = stride;
    data->renderables.resize(std::size_t(instructionCount) * kMaxCanvasSubMeshes);

    const int workers = JobSystemExists() ? JobQueueThreadCount() : 0;
    const int rangeCount = std::clamp(instructionCount / 1024, 1, std::min(16, 2 * workers + 2));
    data->ranges.resize(std::size_t(rangeCount));
    for (int r = 0; r < rangeCount; ++r)
    {
        data->ranges[std::size_t(r)].begin = int(std::int64_t(instructionCount) * r / rangeCount);
        data->ranges[std::size_t(r)].end = int(std::int64_t(instructionCount) * (r + 1) / rangeCount);
    }
    JobFence gathered, sortedFence;
    ScheduleJobWithFence(gathered, &GatherJob, data, rangeCount, &CombineJob);
    ScheduleJobWithDependency(sortedFence, &SortJob, data, gathered);
    ScheduleJobWithDependency(geometry.buildFence, &BatchJob, data, sortedFence);
    // The fill reads the batch's draw items: they must be complete when the device maps the
    // buffers and starts it.
    CompleteJobFence(geometry.buildFence);
    CompleteJobFence(sortedFence);
    CompleteJobFence(gathered);
    // Renderables left out of every draw record give their mesh references back now.
    for (const DrawItem& item : data->items)
        item.mesh->Retain();
    for (int i = 0; i < data->renderableCount; ++i)
        if (SharedMeshData* mesh = data->renderables[std::size_t(i)].mesh)
            if (data->renderables[std::size_t(i)].visible && !data->renderables[std::size_t(i)].nested)
                mesh->Release();
    data->renderableCount = 0;
    if (data->items.empty() || geometry.vertexBuffer == nullptr || geometry.indexBuffer == nullptr)
        return;
    GeometryBufferFillJob& fill = data->fill.job;
    data->fill.owner = data;
    fill.handle = device->GetGeometryJobTasks().AllocateHandle();
    fill.output = &data->output;
    fill.vertexBuffer = geometry.vertexBuffer->GetBuffer();
    fill.vertexSize = std::uint32_t(vertexBytes);
    fill.indexBuffer = geometry.indexBuffer->GetBuffer();
    fill.indexSize = std::uint32_t(indexBytes);
    geometry.fillJob = fill.handle;
    device->ScheduleVertexBufferFillJobs(&GeometryFillJob, &fill, 1);
}

void CanvasBatch::ReleaseGeometry(CanvasGeometry& geometry)
{
    for (CanvasDrawRecord& record : geometry.records)
        if (record.sheet != nullptr)
        {
            record.sheet->Release();
            record.sheet = nullptr;
        }
    geometry.records.clear();
    WaitForBuild(geometry);
    if (geometry.vertexBuffer != nullptr)
        geometry.vertexBuffer->Release();
    if (geometry.indexBuffer != nullptr)
        geometry.indexBuffer->Release();
    geometry.vertexBuffer = nullptr;
    geometry.indexBuffer = nullptr;
    geometry.groups.clear();
    geometry.usedRecords = 0;
    geometry.bounds = CanvasBox();
}
} // namespace UI
