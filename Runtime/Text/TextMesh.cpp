#include "Runtime/Text/TextMesh.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ComponentMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/DynamicFontTexture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextMeshGenerator.h"

#include <cstring>
#include <vector>

namespace TextRenderingPrivate
{
using namespace TextRendering;

TypeRecord TextMesh::s_TypeRecord;

namespace
{
constexpr std::uint32_t kGeneratedMeshHideFlags = 61;

void HandleDidAddComponent(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

MeshRenderer* RendererOf(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}

bool ActiveInHierarchy(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

std::uint32_t PackedColor(const ColorRGBA32& c)
{
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(c.a) << 24);
}
} // namespace

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

void TextMesh::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnDidAddComponent,
                                                &HandleDidAddComponent,
                                                &Velta::Component::s_TypeRecord);
    SetFontTextureUsersHook(&TextMesh::ApplyToAllMeshes);
}

void TextMesh::CleanupClass()
{
    SetFontTextureUsersHook(nullptr);
}

void TextMesh::ResetToDefaults()
{
    Component::ResetToDefaults();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::ReleaseBeforeDestroy()
{
    DeleteObjectAndFree(m_Mesh);
    m_Mesh = nullptr;
    Component::ReleaseBeforeDestroy();
}

void TextMesh::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    if (ActiveInHierarchy(*this))
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Mesh == nullptr)
            return nullptr;
        m_Mesh->ResetToDefaults();
        m_Mesh->ActivateAfterLoad(kAwakeAddedOrCloned);
        m_Mesh->SetHideFlags(kGeneratedMeshHideFlags);
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Get())
        return font;
    return GetBuiltinFont();
}

void TextMesh::SetupMeshRenderer()
{
    if (!ActiveInHierarchy(*this))
        return;
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer == nullptr)
        return;
    if (Mesh* mesh = GetMesh())
        renderer->SetSharedMeshID(mesh->GetInstanceID());
    if (renderer->MaterialCount() >= 1 && renderer->GetSharedMaterialAt(0) == nullptr)
        if (const Font* font = GetFont())
            renderer->SetMaterialSlot(font->m_DefaultMaterial.GetInstanceID(), 0);
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    // Without any font there is nothing to lay out: the mesh is left empty.
    if (mesh == nullptr || font == nullptr)
    {
        if (mesh != nullptr)
            mesh->Clear(false);
        return;
    }
    const std::vector<std::uint16_t> text = Utf8ToUtf16(m_Text.c_str());
    TextMeshSettings settings;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.richText = m_RichText;
    settings.pixelCorrect = false;
    settings.color = PackedColor(m_Color);
    settings.fontSize = m_FontSize;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.fontStyle = m_FontStyle;
    TextMeshGenerator* record =
        GetTextMeshGenerator(text.data(), std::int32_t(text.size()), font, settings);
    if (record == nullptr || record->GetMesh() == nullptr)
        return;
    const float W = record->GetExtents().width, H = record->GetExtents().height;
    Vector2f offset = record->GetTextOffset(Rectf{0.0f, 0.0f, -W, 2.0f * H});
    if (m_Alignment == 1)
        offset.x += W / 2.0f;
    else if (m_Alignment == 2)
        offset.x += W;
    const float s = font->Core().m_PixelScale * m_CharacterSize;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(offset.x * s, offset.y * s, m_OffsetZ));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(s, -s, s));
    matrix.MultiplyInPlace(scale);

    // Built from the generator's laid-out vertices and indices, placed by the matrix.
    Mesh& source = *record->GetMesh();
    const auto& laidOut = record->GetDrawVertices();
    const auto& indices = record->GetDrawIndices();
    const std::uint32_t count = std::uint32_t(laidOut.size());
    std::vector<float> positions(std::size_t(count) * 3), uvs(std::size_t(count) * 2);
    std::vector<ColorRGBA32> colours(count);
    for (std::uint32_t v = 0; v < count; ++v)
    {
        const TextDrawVertex& vertex = laidOut[v];
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(vertex.x, vertex.y, vertex.z));
        positions[3 * v] = p.x;
        positions[3 * v + 1] = p.y;
        positions[3 * v + 2] = p.z;
        uvs[2 * v] = vertex.u;
        uvs[2 * v + 1] = vertex.v;
        std::memcpy(&colours[v], &vertex.colour, 4);
    }
    mesh->Clear(false);
    mesh->SetHideFlags(kGeneratedMeshHideFlags);
    mesh->SetVertices(positions.data(), count);
    mesh->SetColors32(colours.data(), count);
    mesh->SetUVs(0, uvs.data(), 2, count);
    mesh->SetSubMeshCount(1, false);
    if (!indices.empty())
        mesh->SetTriangles16(indices.data(), std::uint32_t(indices.size()), 0, kPrimitiveTriangles, false);
    mesh->SetBounds(TransformAABB(source.GetBounds(), matrix));
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMeshID(mesh->GetInstanceID());
}

void TextMesh::ApplyToAllMeshes()
{
    std::vector<Object*> meshes;
    CollectObjectsOfTypeRecord(s_TypeRecord, meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

template <class TransferFunction>
void TextMesh::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_Font, "m_Font");
        return;
    }
    else
    {
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        transfer.Transfer(m_OffsetZ, "m_OffsetZ");
        transfer.Transfer(m_CharacterSize, "m_CharacterSize");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Color, "m_Color");
    }
}

DEFINE_FIELD_TRANSFERS(TextMesh, Velta::Component, TransferFields)
} // namespace TextRenderingPrivate
