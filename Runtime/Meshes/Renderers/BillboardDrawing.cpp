#include "Runtime/Meshes/Renderers/BillboardDrawing.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr float kTwoPi = 6.2831855f;

std::int32_t InfoProperty()
{
    return PropertyIdForName("velta_BillboardInfo");
}
std::int32_t SizeProperty()
{
    return PropertyIdForName("velta_BillboardSize");
}
std::int32_t ImagesProperty()
{
    return PropertyIdForName("velta_BillboardImageTexCoords");
}

// The instance records of one batch draw, kept alive by the draw and by every job.
struct BillboardInstanceList
{
    std::atomic<int> references{1};
    std::vector<BillboardInstance> records;

    void Release()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            this->~BillboardInstanceList();
            VELTA_FREE(kMemTempJobAlloc, this);
        }
    }
};

struct BillboardJob
{
    SharedBillboardData* data;
    BillboardInstanceList* list;
    std::size_t first;
    std::size_t end;
    std::uint32_t baseVertex;
};

// The job block: this header, then the device's fill records, then the jobs.
struct alignas(16) BillboardJobHeader
{
    std::uint32_t count;
    BillboardJob* jobs;
};

BillboardJobHeader& HeaderOf(void* fills)
{
    return *reinterpret_cast<BillboardJobHeader*>(static_cast<std::uint8_t*>(fills) -
                                                  sizeof(BillboardJobHeader));
}

void BillboardGeometryJob(void* fills, unsigned index)
{
    auto* records = static_cast<SharedGeometryFillJob*>(fills);
    BillboardJob& job = HeaderOf(fills).jobs[index];
    if (records[index].vertexWritePointer != nullptr && records[index].indexWritePointer != nullptr)
        FillBillboardGeometry(static_cast<float*>(records[index].vertexWritePointer),
                              static_cast<std::uint16_t*>(records[index].indexWritePointer),
                              *job.data, job.list->records.data(), job.first, job.end,
                              job.baseVertex);
    job.data->Release();
    job.list->Release();
}

void FreeJobHeader(void* fills)
{
    VELTA_FREE(kMemTempJobAlloc, &HeaderOf(fills));
}

bool Drawable(const Vector4f& parameters)
{
    return parameters.x > 0.0f && parameters.y > 0.0f;
}

BillboardInstance InstanceOf(const QueuedRenderNode& node)
{
    const auto& data = *static_cast<const BillboardNodeData*>(node.customData);
    BillboardInstance instance;
    instance.data = data.data;
    instance.position = node.transform.worldMatrix.GetPosition();
    instance.parameters = data.parameters;
    return instance;
}

void ApplyAssetProperties(GfxDevice& device, const SharedBillboardData& data)
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTempAlloc);
    SetBillboardProperties(*sheet, data);
    device.ApplyPropertySheet(*sheet);
    sheet->Release();
}

void DrawBillboard(const QueuedRenderNode& node, std::uint32_t channelMask)
{
    const auto* custom = static_cast<const BillboardNodeData*>(node.customData);
    if (custom == nullptr || custom->data == nullptr || !Drawable(custom->parameters))
        return;
    const BillboardInstance instance = InstanceOf(node);
    const SharedBillboardData& data = *custom->data;
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndKind(Matrix4x4f::identity, 0);
    DynamicVBO* buffer = device.AcquireDynamicVBO();
    if (buffer == nullptr)
        return;
    const std::uint32_t v = std::uint32_t(data.vertices.size());
    const std::uint32_t i = std::uint32_t(data.indices.size());
    DynamicVBOChunkHandle chunk;
    if (!buffer->ReserveChunk(kBillboardVertexStride, v, i, kPrimitiveTriangles, chunk))
        return;
    FillBillboardGeometry(static_cast<float*>(chunk.vertexWritePointer),
                          static_cast<std::uint16_t*>(chunk.indexWritePointer), data, &instance, 0,
                          1, 0);
    buffer->CommitChunk(chunk, v, i);
    ApplyAssetProperties(device, data);
    buffer->DrawChunk(chunk, channelMask, kBillboardChannelMask, BillboardVertexDeclaration());
}

void DrawBillboardBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices, int count,
                        std::uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndKind(Matrix4x4f::identity, 0);
    VertexDeclaration* declaration = BillboardVertexDeclaration();
    void* listMemory = VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(BillboardInstanceList), 16);
    auto* list = new (listMemory) BillboardInstanceList();
    list->records.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n)
    {
        const QueuedRenderNode& node = queue.GetNode(nodeIndices[n]);
        const auto* custom = static_cast<const BillboardNodeData*>(node.customData);
        if (custom != nullptr && custom->data != nullptr && Drawable(custom->parameters))
            list->records.push_back(InstanceOf(node));
    }
    DynamicVBO* buffer = device.AcquireDynamicVBO();
    const std::vector<std::vector<std::size_t>> batches =
        buffer != nullptr ? PlanBillboardBatches(list->records.data(), list->records.size())
                          : std::vector<std::vector<std::size_t>>();
    // The jobs read the records of a batch as one consecutive run: order the list by batch.
    std::vector<BillboardInstance> ordered;
    ordered.reserve(list->records.size());
    for (const std::vector<std::size_t>& batch : batches)
        for (std::size_t r : batch)
            ordered.push_back(list->records[r]);
    list->records.swap(ordered);

    std::size_t batchStart = 0;
    for (const std::vector<std::size_t>& batch : batches)
    {
        const std::size_t m = batch.size();
        auto* shared = const_cast<SharedBillboardData*>(list->records[batchStart].data);
        const std::uint32_t v = std::uint32_t(shared->vertices.size());
        const std::uint32_t ic = std::uint32_t(shared->indices.size());
        const std::vector<std::pair<std::size_t, std::size_t>> ranges = SplitBillboardJobs(m);
        const std::uint32_t jobs = std::uint32_t(ranges.size());
        const std::size_t fillBytes = sizeof(SharedGeometryFillJob) * jobs;
        const std::size_t jobsAt = (sizeof(BillboardJobHeader) + fillBytes + 15) / 16 * 16;
        auto* block = static_cast<std::uint8_t*>(
            VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, jobsAt + sizeof(BillboardJob) * jobs, 16));
        auto* header = new (block)
            BillboardJobHeader{jobs, reinterpret_cast<BillboardJob*>(block + jobsAt)};
        auto* fills = reinterpret_cast<SharedGeometryFillJob*>(block + sizeof(BillboardJobHeader));
        for (std::uint32_t j = 0; j < jobs; ++j)
        {
            const std::size_t records = ranges[j].second - ranges[j].first;
            new (&fills[j]) SharedGeometryFillJob();
            fills[j].vertexCount = v * std::uint32_t(records);
            fills[j].indexCount = ic * std::uint32_t(records);
            fills[j].vertexStride = kBillboardVertexStride;
            shared->Retain();
            list->references.fetch_add(1, std::memory_order_relaxed);
            new (&header->jobs[j]) BillboardJob{shared, list, batchStart + ranges[j].first,
                                                batchStart + ranges[j].second,
                                                v * std::uint32_t(ranges[j].first)};
        }
        DynamicVBOChunkHandle chunk;
        device.ScheduleGeometryFillJobs(&BillboardGeometryJob, &FreeJobHeader, nullptr, fills, jobs,
                                        kPrimitiveTriangles, &chunk);
        ApplyAssetProperties(device, *shared);
        DynamicVBODrawParams params;
        params.stride = kBillboardVertexStride;
        params.vertexCount = v * std::uint32_t(m);
        params.indexCount = ic * std::uint32_t(m);
        if (chunk.chunkId != DynamicVBOChunkHandle::kNoChunk)
            buffer->DrawChunk(chunk, channelMask, kBillboardChannelMask, declaration, &params, 1);
        batchStart += m;
    }
    list->Release();
}
} // namespace

VertexDeclaration* BillboardVertexDeclaration()
{
    VertexChannelsInfo info{};
    info.channels[kVertexChannelPosition] = {0, 0, kVertexFormatFloat, 3};
    info.channels[kVertexChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
    info.channels[kVertexChannelTexCoord1] = {0, 20, kVertexFormatFloat, 4};
    return GetGfxDevice().LookupVertexDeclaration(info);
}

void FillBillboardGeometry(float* vertices, std::uint16_t* indices, const SharedBillboardData& data,
                           const BillboardInstance* instances, std::size_t first, std::size_t end,
                           std::uint32_t baseVertex)
{
    const std::size_t vertexCount = data.vertices.size();
    const std::size_t indexCount = data.indices.size();
    for (std::size_t k = first; k < end; ++k)
    {
        const BillboardInstance& instance = instances[k];
        for (std::size_t i = 0; i < indexCount; ++i)
            *indices++ = std::uint16_t(data.indices[i] + baseVertex);
        baseVertex += std::uint32_t(vertexCount);
        for (std::size_t v = 0; v < vertexCount; ++v)
        {
            const float values[9] = {instance.position.x,   instance.position.y,
                                     instance.position.z,   data.vertices[v].x,
                                     data.vertices[v].y,    instance.parameters.x,
                                     instance.parameters.y, instance.parameters.z,
                                     instance.parameters.w};
            std::memcpy(vertices, values, sizeof(values));
            vertices += 9;
        }
    }
}

void SetBillboardProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data)
{
    const std::size_t n = data.imageTexCoords.size();
    sheet.ReserveProperties(n + 2);
    sheet.SetVectorValue(InfoProperty(),
                         Vector4f(float(n), n == 0 ? 0.0f : 1.0f / (kTwoPi / float(n)), 0.0f, 0.0f));
    sheet.SetVectorValue(SizeProperty(), Vector4f(data.width, data.height, data.bottom, 0.0f));
    sheet.SetArrayValue(ImagesProperty(), ShaderPropertySheet::kSectionVectors,
                        data.imageTexCoords.data(), int(n));
}

void ComputeBillboardBasis(const Matrix4x4f& m, Vector3f& tangent, Vector3f& normal, float& angle)
{
    const Vector3f v(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    Vector3f n(-v.z, 0.0f, v.x);
    const float lengthSquared = n.x * n.x + n.z * n.z;
    if (lengthSquared <= 1e-6f)
        n = Vector3f(m.Get(0, 0), m.Get(0, 1), m.Get(0, 2));
    else
        n = n / std::sqrt(lengthSquared);
    Vector3f t(n.z, 0.0f, -n.x);
    t = t / std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    angle = std::atan2(-n.x, n.z);
    if (angle < 0.0f)
        angle += kTwoPi;
    tangent = n;
    normal = t;
}

int BillboardFaceCameraKeyword()
{
    static const int index = ShaderKeyword::Create("BILLBOARD_FACE_CAMERA_POS");
    return index;
}

int BillboardBuiltinVector(int which)
{
    // The device's built-in vectors hold the camera's billboard normal, tangent and
    // parameters in this order.
    static const char* const kNames[3] = {"velta_BillboardNormal", "velta_BillboardTangent",
                                          "velta_BillboardCameraParams"};
    int index = kBillboardNormalVector + which;
    FindBuiltinVectorParam(kNames[which], &index);
    return index;
}

void SetBillboardShaderState(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins,
                             bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                             const Vector3f& cameraPosition)
{
    if (faceCameraPosition)
        keywords.Enable(BillboardFaceCameraKeyword());
    else
        keywords.Disable(BillboardFaceCameraKeyword());
    Vector3f tangent, normal;
    float angle;
    ComputeBillboardBasis(worldToCamera, tangent, normal, angle);
    builtins.SetVectorParam(BillboardBuiltinVector(1), Vector4f(tangent.x, tangent.y, tangent.z, 0.0f));
    builtins.SetVectorParam(BillboardBuiltinVector(0), Vector4f(normal.x, normal.y, normal.z, 0.0f));
    builtins.SetVectorParam(BillboardBuiltinVector(2),
                            Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle));
}

BillboardShaderStateScope::BillboardShaderStateScope(ShaderKeywordSet& keywords,
                                                     BuiltinShaderParamValues& builtins)
    : m_Keywords(keywords), m_Builtins(builtins)
{
    for (int i = 0; i < 3; ++i)
        m_Saved[i] = builtins.GetVectorParam(BillboardBuiltinVector(i));
    m_KeywordWasSet = keywords.IsEnabled(BillboardFaceCameraKeyword());
}

void BillboardShaderStateScope::Set(bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                                    const Vector3f& position)
{
    SetBillboardShaderState(m_Keywords, m_Builtins, faceCameraPosition, worldToCamera, position);
    m_Changed = true;
}

BillboardShaderStateScope::~BillboardShaderStateScope()
{
    if (!m_Changed)
        return;
    for (int i = 0; i < 3; ++i)
        m_Builtins.SetVectorParam(BillboardBuiltinVector(i), m_Saved[i]);
    if (m_KeywordWasSet)
        m_Keywords.Enable(BillboardFaceCameraKeyword());
    else
        m_Keywords.Disable(BillboardFaceCameraKeyword());
}

std::vector<std::vector<std::size_t>> PlanBillboardBatches(const BillboardInstance* records,
                                                           std::size_t count)
{
    std::vector<std::vector<std::size_t>> batches;
    std::vector<std::size_t> remaining(count);
    for (std::size_t i = 0; i < count; ++i)
        remaining[i] = i;
    while (!remaining.empty())
    {
        const SharedBillboardData* shared = records[remaining[0]].data;
        const std::size_t v = shared->vertices.size();
        const std::size_t limit = v == 0 ? remaining.size() : 65535 / v;
        std::vector<std::size_t> batch;
        std::vector<std::size_t> left;
        for (std::size_t r : remaining)
        {
            if (records[r].data == shared && batch.size() < limit)
                batch.push_back(r);
            else
                left.push_back(r);
        }
        batches.push_back(std::move(batch));
        remaining.swap(left);
    }
    return batches;
}

std::vector<std::pair<std::size_t, std::size_t>> SplitBillboardJobs(std::size_t m)
{
    const std::size_t jobs = std::max<std::size_t>(1, m / kBillboardInstancesPerJob);
    const std::size_t each = m / jobs;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t j = 0; j < jobs; ++j)
        ranges.emplace_back(j * each, j + 1 == jobs ? m : (j + 1) * each);
    return ranges;
}

namespace BillboardRenderNode
{
void Draw(const RenderNodeQueue& queue, std::uint32_t nodeIndex, std::uint32_t channelMask, int)
{
    const QueuedRenderNode& node = queue.GetNode(nodeIndex);
    if (node.customProperties != nullptr)
        GetGfxDevice().ApplyPropertySheetShared(*node.customProperties);
    DrawBillboard(node, channelMask);
}

void DrawBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices, int count,
               std::uint32_t channelMask, int)
{
    if (count <= 0)
        return;
    const QueuedRenderNode& first = queue.GetNode(nodeIndices[0]);
    if (first.customProperties != nullptr)
        GetGfxDevice().ApplyPropertySheetShared(*first.customProperties);
    if (count > 1)
        DrawBillboardBatch(queue, nodeIndices, count, channelMask);
    else
        DrawBillboard(first, channelMask);
}

void Cleanup(RenderNodeQueue& queue, std::uint32_t nodeIndex)
{
    QueuedRenderNode& node = queue.GetNode(nodeIndex);
    auto* data = static_cast<BillboardNodeData*>(node.customData);
    if (data == nullptr)
        return;
    if (data->data != nullptr)
        data->data->Release();
    data->data = nullptr;
    node.customData = nullptr;
}
} // namespace BillboardRenderNode
