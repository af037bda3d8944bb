#include "Runtime/Meshes/Sprites/SpriteRenderData.h"

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Meshes/Sprites/SpriteTightMesh.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

SpriteRenderData::SpriteRenderData()
    : m_Mesh(SharedMeshData::Create(kMemSprites)),
      m_RenderingData(SharedMeshRenderingData::Create(kMemSprites))
{
}

SpriteRenderData::~SpriteRenderData()
{
    ReleaseSharedData();
}

void SpriteRenderData::ReleaseSharedData()
{
    if (m_RenderingData != nullptr)
    {
        // Buffers of a record a queued draw still holds are that draw's to keep.
        if (m_RenderingData->RefCount() == 1)
            m_RenderingData->ReleaseBuffers();
        m_RenderingData->Release();
        m_RenderingData = nullptr;
    }
    if (m_Mesh != nullptr)
    {
        m_Mesh->Release();
        m_Mesh = nullptr;
    }
}

SharedMeshData* SpriteRenderData::AcquireMeshData() const
{
    m_Mesh->Retain();
    return m_Mesh;
}

SharedMeshData& SpriteRenderData::GetWritableMeshData()
{
    UnshareMeshData();
    return *m_Mesh;
}

void SpriteRenderData::UnshareMeshData()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = SharedMeshData::Create(kMemSprites);
        return;
    }
    if (m_Mesh->RefCount() == 1)
        return;
    SharedMeshData* copy = SharedMeshData::CreateCopy(kMemSprites, *m_Mesh);
    m_Mesh->Release();
    m_Mesh = copy;
}

void SpriteRenderData::UnshareRenderingData()
{
    if (m_RenderingData == nullptr || m_RenderingData->RefCount() == 1)
        return;
    m_RenderingData->Release();
    m_RenderingData = SharedMeshRenderingData::Create(kMemVertexData);
}

void SpriteRenderData::InvalidateBuffers()
{
    UnshareRenderingData();
    if (m_RenderingData != nullptr)
        m_RenderingData->ReleaseBuffers();
    MarkStale();
}

void SpriteRenderData::GenerateQuad(const Rectf& r, const Vector2f& o, float p)
{
    uvTransform = Vector4f(p, r.x + r.width * 0.5f + o.x, p, r.y + r.height * 0.5f + o.y);
    SharedMeshData& mesh = GetWritableMeshData();
    SpriteMesh::ResizeVertices(mesh, 4);
    SpriteMesh::ResizeIndices(mesh, 6);
    const float hw = r.width * 0.5f;
    const float hh = r.height * 0.5f;
    const float corners[4][2] = {{-hw, hh}, {hw, hh}, {-hw, -hh}, {hw, -hh}};
    std::uint8_t* positions = SpriteMesh::Positions(mesh);
    std::uint8_t* uvs = SpriteMesh::UVs(mesh);
    if (positions != nullptr && uvs != nullptr)
    {
        for (int i = 0; i < 4; ++i)
        {
            const float position[3] = {(corners[i][0] - o.x) / p, (corners[i][1] - o.y) / p, 0.0f};
            const float uv[2] = {0.0f, 0.0f};
            std::memcpy(positions + i * SpriteMesh::PositionStride(mesh), position, sizeof position);
            std::memcpy(uvs + i * SpriteMesh::UVStride(mesh), uv, sizeof uv);
        }
    }
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(SpriteMesh::Indices(mesh), indices, sizeof indices);
    SubMesh range;
    range.indexCount = 6;
    range.vertexCount = 4;
    mesh.m_SubMeshes.PushBack(range);
    MarkStale();
}

void SpriteRenderData::GenerateTightMesh(const Rectf& rect, const Vector2f& offset,
                                         std::uint32_t extrude, Rectf& bounds, bool isPolygon,
                                         const SpriteOutlines* outlines, float pixelsPerUnit,
                                         float detail)
{
    UnshareMeshData();
    SharedMeshData* mesh = AcquireMeshData();
    SpriteOutlines givenOutlines;
    if (outlines != nullptr)
        givenOutlines = *outlines;
    SpriteOutlineRequest request;
    request.texture = texture;
    request.rect = rect;
    request.offset = offset;
    request.alphaThreshold = 0;
    request.holeDetection = true;
    request.extrude = extrude;
    request.isPolygon = isPolygon;
    request.pixelsPerUnit = pixelsPerUnit;
    request.detail = detail;
    request.outlinesAreInput = outlines != nullptr && !outlines->empty();
    GenerateSpriteMeshAndOutline(request, outlines != nullptr ? &givenOutlines : nullptr, mesh,
                                 &bounds, &uvTransform);
    if (mesh->m_IndexBuffer.size() < 2)
    {
        mesh->m_SubMeshes.Clear();
        GenerateQuad(rect, offset, pixelsPerUnit);
    }
    mesh->Release();
    MarkStale();
}

bool SpriteRenderData::MeshIsConsistent() const
{
    const SharedMeshData& mesh = *m_Mesh;
    const std::uint32_t vertexCount = mesh.m_VertexData.GetVertexCount();
    if ((mesh.m_IndexBuffer.size() & 1) != 0)
        return false;
    const std::uint16_t* indices = mesh.GetIndices();
    for (std::uint32_t i = 0; i < mesh.GetIndexCount(); ++i)
        if (indices[i] >= vertexCount)
            return false;
    for (const SubMesh& range : mesh.m_SubMeshes)
        if (std::uint64_t(range.firstByte) + 2ull * range.indexCount > mesh.m_IndexBuffer.size())
            return false;
    return true;
}

void SpriteRenderData::DropTriangles()
{
    SharedMeshData& mesh = GetWritableMeshData();
    mesh.m_IndexBuffer.Clear();
    mesh.m_SubMeshes.Clear();
    MarkStale();
}

bool SpriteUVMapping::Map(float x, float y, Vector2f& uv) const
{
    const Vector4f& t = uvTransform;
    const float ox = textureRectOffset.x + textureRect.width + t.y - rect.width * pivot.x;
    const float oy = textureRectOffset.y + textureRect.height + t.w - rect.height * pivot.y;
    float u = (x * t.x + t.y) / textureWidth;
    float v = (y * t.z + t.w) / textureHeight;
    const float mirroredU = (ox - textureRect.width) / textureWidth + ox / textureWidth - u;
    const float mirroredV = (oy - textureRect.height) / textureHeight + oy / textureHeight - v;
    switch (packingRotation)
    {
    case kSpritePackingRotationNone: break;
    case kSpritePackingRotationFlipHorizontal: u = mirroredU; break;
    case kSpritePackingRotationFlipVertical: v = mirroredV; break;
    case kSpritePackingRotation180:
        u = mirroredU;
        v = mirroredV;
        break;
    case kSpritePackingRotation90:
        u = (y * t.x + t.y) / textureWidth;
        v = (x * t.z + t.w) / textureHeight;
        break;
    default: return false;
    }
    uv = Vector2f(u, v);
    return true;
}

void ComputeSpriteUVs(const SpriteUVMapping& mapping, std::uint8_t* positions,
                      int positionStride, std::uint8_t* uvs, int uvStride, std::uint32_t count)
{
    if (positions == nullptr || uvs == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        float position[3];
        std::memcpy(position, positions + std::size_t(i) * positionStride, sizeof position);
        Vector2f uv;
        if (mapping.Map(position[0], position[1], uv))
            std::memcpy(uvs + std::size_t(i) * uvStride, &uv, sizeof uv);
    }
}

void SpriteRenderData::RefreshUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (uvStale == 0 && !force)
        return;
    const Texture2D* sampled = texture.Get();
    if (sampled == nullptr)
        return;
    SharedMeshData& mesh = GetWritableMeshData();
    SpriteUVMapping mapping;
    mapping.uvTransform = uvTransform;
    mapping.textureRect = textureRect;
    mapping.textureRectOffset = textureRectOffset;
    mapping.packingRotation = GetPackingRotation();
    mapping.textureWidth = float(sampled->Width());
    mapping.textureHeight = float(sampled->Height());
    mapping.pivot = pivot;
    mapping.rect = rect;
    if (mesh.m_VertexData.HasChannel(kVertexChannelTexCoord0))
        ComputeSpriteUVs(mapping, SpriteMesh::Positions(mesh), SpriteMesh::PositionStride(mesh),
                         SpriteMesh::UVs(mesh), SpriteMesh::UVStride(mesh),
                         mesh.m_VertexData.GetVertexCount());
    uvStale = 0;
    buffersStale = 1;
}

void SpriteRenderData::UploadBuffers()
{
    if (buffersStale == 0)
        return;
    UnshareRenderingData();
    if (m_RenderingData == nullptr)
        m_RenderingData = SharedMeshRenderingData::Create(kMemVertexData);
    m_RenderingData->ReleaseBuffers();
    SharedMeshData* mesh = AcquireMeshData();
    GfxDevice& device = GetGfxDevice();
    const VertexData& vertices = mesh->m_VertexData;
    for (int s = 0; s < SharedMeshRenderingData::kStreamCount; ++s)
    {
        const VertexStreamLayout& stream = vertices.GetStream(s);
        if (vertices.GetVertexCount() == 0 || stream.channelMask == 0 || vertices.GetData() == nullptr)
            continue;
        GfxBufferDesc desc;
        desc.size = std::uint32_t(stream.stride) * vertices.GetVertexCount();
        desc.stride = stream.stride;
        desc.target = kGfxBufferTargetVertex;
        desc.mode = kGfxBufferModeImmutable;
        if (m_RenderingData->UploadVertexStream(s, desc, vertices.GetData() + stream.offset,
                                                stream.stride))
            device.SetBufferDebugName(m_RenderingData->m_Streams[s].buffer, "Sprite-Mesh-VB");
    }
    m_RenderingData->m_VertexFormat =
        GetMeshVertexFormatManager().GetOrCreate(vertices.GetChannelsInfo());
    if (mesh->m_IndexBuffer.size() >= 2)
    {
        GfxBufferDesc desc;
        desc.size = mesh->GetIndexCount() * 2;
        desc.stride = 2;
        desc.target = kGfxBufferTargetIndex;
        desc.mode = kGfxBufferModeImmutable;
        if (m_RenderingData->UploadIndexBuffer(desc, mesh->m_IndexBuffer.data()))
            device.SetBufferDebugName(m_RenderingData->m_IndexBuffer, "Sprite-Mesh-IB");
    }
    mesh->Release();
    buffersStale = 0;
}
