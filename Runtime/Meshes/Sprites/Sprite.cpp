#include "Runtime/Meshes/Sprites/Sprite.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteTightMesh.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Sprite::~Sprite() = default;

void Sprite::ReleaseBeforeDestroy()
{
    // Each renderer unlinks its own node when it forgets the sprite; the walk is bounded by
    // taking one node off the list per step.
    while (m_Users.IsLinked())
    {
        SpriteUserNode* node = m_Users.next;
        node->Unlink();
        if (node->owner != nullptr)
            node->owner->ForgetSprite();
    }
    m_RD.ReleaseSharedData();
    NamedObject::ReleaseBeforeDestroy();
}

void Sprite::AddUser(SpriteUserNode& node)
{
    if (node.IsLinked())
        node.Unlink();
    node.next = m_Users.next;
    node.previous = &m_Users;
    m_Users.next->previous = &node;
    m_Users.next = &node;
}

void Sprite::RemoveUser(SpriteUserNode& node)
{
    if (node.IsLinked())
        node.Unlink();
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot,
                        std::uint32_t extrude, int meshType, const Vector4f& border,
                        bool isPolygon, float pixelsPerUnit, float detail,
                        const SpriteOutlines* outlines)
{
    const bool hasOutlines = outlines != nullptr && !outlines->empty();
    bool tight = meshType == 1;
    if (!hasOutlines)
        tight = tight && rect.width >= 32.0f && rect.height >= 32.0f;
    tight = tight && texture != nullptr && texture->GetImageData() != nullptr;
    tight = tight || isPolygon;

    m_Rect = rect;
    m_Pivot = pivot;
    m_Offset = Vector2f((rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f),
                        (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f));
    if (pixelsPerUnit > 0.0f)
        m_PixelsToUnits = pixelsPerUnit;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = PPtr<Texture2D>(texture);

    if (tight)
    {
        Rectf bounds;
        m_RD.GenerateTightMesh(m_Rect, m_Offset, extrude, bounds, isPolygon, outlines,
                               pixelsPerUnit, detail);
        m_RD.textureRect = Rectf{bounds.x + m_Rect.x, bounds.y + m_Rect.y, bounds.width,
                                 bounds.height};
        m_RD.settingsRaw |= kSpriteMeshTypeTightBit;
    }
    else
    {
        m_RD.GenerateQuad(m_Rect, m_Offset, pixelsPerUnit);
        m_RD.textureRect = m_Rect;
        m_RD.settingsRaw = (m_RD.settingsRaw & ~kSpriteMeshTypeTightBit) |
                           ((std::uint32_t(meshType) & 1u) ? kSpriteMeshTypeTightBit : 0u);
    }
    m_RD.textureRectOffset =
        Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
}

void Sprite::PrepareRenderData()
{
    m_RD.RefreshUVs(false, m_Pivot, m_Rect);
    m_RD.UploadBuffers();
}

bool Sprite::IsRenderDataReady() const
{
    return m_RD.GetRenderingData() != nullptr && m_RD.uvStale == 0 && m_RD.buffersStale == 0;
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& tro = m_RD.textureRectOffset;
    return Vector4f(tro.x, tro.y, m_Rect.width - (tro.x + tr.width),
                    m_Rect.height - (tro.y + tr.height));
}

Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* texture = m_RD.texture.Get();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const auto [tx, ty] = texture->TexelSize();
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x * tx, tr.y * ty, (tr.x + tr.width) * tx, (tr.y + tr.height) * ty);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* texture = m_RD.texture.Get();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const auto [tx, ty] = texture->TexelSize();
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& tro = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    const Vector4f& b = m_Border;
    return Vector4f(tx * (tr.x + b.x - tro.x), ty * (tr.y + b.y - tro.y),
                    tx * (tr.x + tr.width - (b.z - padding.z)),
                    ty * (tr.y + tr.height - (b.w - padding.w)));
}

void Sprite::GenerateOutline(float alphaTolerance, bool holeDetection, SpriteOutlines& outlines,
                             int extrude, float detail)
{
    if (m_IsPolygon)
    {
        SharedMeshData* mesh = m_RD.AcquireMeshData();
        outlines.assign(1, SpriteOutline());
        ExtractBoundaryOutline(mesh->GetIndices(), mesh->GetIndexCount(), mesh->m_VertexData,
                               outlines[0]);
        mesh->Release();
        return;
    }
    SpriteOutlineRequest request;
    request.texture = m_RD.texture;
    request.rect = m_Rect;
    request.offset = m_Offset;
    request.alphaThreshold = std::uint8_t(alphaTolerance);
    request.holeDetection = holeDetection;
    request.extrude = extrude < 0 ? m_Extrude : std::uint32_t(extrude);
    request.isPolygon = true;
    request.pixelsPerUnit = m_PixelsToUnits;
    request.detail = detail;
    GenerateSpriteMeshAndOutline(request, &outlines, nullptr, nullptr, nullptr);
    const float scale = 1.0f / m_PixelsToUnits;
    for (SpriteOutline& outline : outlines)
        for (Vector2f& point : outline)
            point = Vector2f(point.x * scale, point.y * scale);
}

void Sprite::MarkAllForRefresh()
{
    std::vector<Object*> sprites;
    CollectObjectsOfTypeRecord(s_TypeRecord, sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.MarkStale();
}

template <class TransferFunction>
void Sprite::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.GetFlags() == kTransferSkipObjectReferences)
            m_RD.MarkStale();
        if (!m_RD.MeshIsConsistent())
        {
            ErrorStringObject(FormatString("Sprite '%s' has a mesh whose indices or ranges lie "
                                           "outside its data; it is not drawn.",
                                           GetName())
                                  .c_str(),
                              GetInstanceID());
            m_RD.DropTriangles();
        }
    }
}

void Sprite::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Sprite::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void Sprite::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void Sprite::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    TransferFields(transfer);
}

void Sprite::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void Sprite::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    transfer.Transfer(m_RD, "m_RD");
}
