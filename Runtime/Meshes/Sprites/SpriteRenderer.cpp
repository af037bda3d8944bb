#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/Sprites/NineSliceRenderDataRegistry.h"
#include "Runtime/Meshes/Sprites/SlicedSpriteGeometry.h"
#include "Runtime/Meshes/Sprites/SpriteRenderNode.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Meshes/Sprites/SpriteTilingMessages.h"
#include "Runtime/Meshes/Sprites/SpriteTilingProperty.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformMath.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <new>

namespace
{
constexpr std::uint32_t kShadowBits =
    RendererSettingsBits::kCastShadowsMask | RendererSettingsBits::kReceiveShadows;
constexpr std::uint32_t kWasSpriteAssignedMetaFlags = 0x800001;
// Activation from a scene load, a prefab or an undo keeps the transform's scale.
constexpr std::int32_t kKeepScaleAwakeModes = 1 | 2 | 4;

SpriteRendererAnimationBinding* s_AnimationBinding = nullptr;

struct SpriteMaterialPropertyIds
{
    FastPropertyName mainTex;
    FastPropertyName alphaTex;
    FastPropertyName mainTexTexelSize;
    FastPropertyName enableExternalAlpha;
};

const SpriteMaterialPropertyIds& MaterialPropertyIds()
{
    static const SpriteMaterialPropertyIds ids = [] {
        SpriteMaterialPropertyIds made;
        FastPropertyName::InitByName(made.mainTex, "_MainTex");
        FastPropertyName::InitByName(made.alphaTex, "_AlphaTex");
        FastPropertyName::InitByName(made.mainTexTexelSize, "_MainTex_TexelSize");
        FastPropertyName::InitByName(made.enableExternalAlpha, "_EnableExternalAlpha");
        return made;
    }();
    return ids;
}

bool IsFiniteBox(const AABB& box)
{
    return std::isfinite(box.m_Center.x) && std::isfinite(box.m_Center.y) &&
           std::isfinite(box.m_Center.z) && std::isfinite(box.m_Extent.x) &&
           std::isfinite(box.m_Extent.y) && std::isfinite(box.m_Extent.z);
}

SpriteRenderData* NewRenderData(MemLabelIdentifier label)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(SpriteRenderData), 16);
    return new (memory) SpriteRenderData();
}

void DeleteRenderData(SpriteRenderData* data, MemLabelIdentifier label)
{
    data->~SpriteRenderData();
    VELTA_FREE(label, data);
}
} // namespace

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode)
{
    m_UserNode.owner = this;
    m_RendererData.block.settings &= ~kShadowBits;
    SetLocalBounds(AABB::zero);
    CreateNineSliceData();
}

SpriteRenderer::~SpriteRenderer()
{
    m_UserNode.Unlink();
    DestroyNineSliceData();
    ReleasePropertyBlock();
}

void SpriteRenderer::CreateNineSliceData()
{
    m_NineSliceData = NewRenderData(AllocationLabel());
    NineSliceRenderDataRegistry::Insert(m_NineSliceData);
}

void SpriteRenderer::DestroyNineSliceData()
{
    if (m_NineSliceData == nullptr)
        return;
    NineSliceRenderDataRegistry::Remove(m_NineSliceData);
    DeleteRenderData(m_NineSliceData, AllocationLabel());
    m_NineSliceData = nullptr;
}

void SpriteRenderer::InitializeClass()
{
    GetRendererSceneManager().RegisterRendererType(
        kRendererSprite, &UpdateTransformsJob, &RendererSceneManager::CreateDefaultUpdateData,
        &RendererSceneManager::CreateDefaultUpdateDataForOne, &RendererSceneManager::FreeUpdateData);
    if (IAnimation* animation = GetIAnimationInterface(); animation != nullptr && s_AnimationBinding == nullptr)
    {
        s_AnimationBinding = new SpriteRendererAnimationBinding();
        animation->RegisterBinding(s_TypeRecord, SpriteRendererAnimationBinding::kBindingKind,
                                   s_AnimationBinding);
    }
    SpriteRenderNode::RegisterCallbacks();
    GetGfxDeviceRecreateCallbacks().Register(&ReleaseAllDeviceData);
}

void SpriteRenderer::CleanupClass()
{
    GetGfxDeviceRecreateCallbacks().Unregister(&ReleaseAllDeviceData);
    delete s_AnimationBinding;
    s_AnimationBinding = nullptr;
}

void SpriteRenderer::ReleaseAllDeviceData()
{
    NineSliceRenderDataRegistry::ForEach([](SpriteRenderData& data) { data.InvalidateBuffers(); });
}

Vector2f SpriteRenderer::NaturalSize(const Sprite& sprite) const
{
    const float ppu = sprite.GetPixelsPerUnit();
    if (!(ppu > 0.0f))
        return m_Size;
    return Vector2f(sprite.GetRect().width / ppu, sprite.GetRect().height / ppu);
}

void SpriteRenderer::SetSprite(std::int32_t spriteInstanceId)
{
    if (spriteInstanceId == m_Sprite.GetInstanceID())
        return;
    const Sprite* incoming = PPtr<Sprite>(spriteInstanceId).Get();
    if (m_Sprite.Get() == nullptr && incoming != nullptr)
        m_Size = NaturalSize(*incoming);
    m_Sprite = PPtr<Sprite>(spriteInstanceId);
    UpdateMaterialProperties();
    RefreshSpriteLink();
    RefreshGeometry(false);
}

void SpriteRenderer::RefreshSpriteLink()
{
    Sprite* sprite = m_Sprite.Get();
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    SetLocalBounds(ComputeLocalBounds(m_DrawMode));
    MarkTransformDirty();
    m_UserNode.Unlink();
    if (sprite != nullptr)
        sprite->AddUser(m_UserNode);
}

AABB SpriteRenderer::ComputeLocalBounds(std::int32_t drawMode) const
{
    if (m_CachedSprite == nullptr)
        return AABB::zero;
    if (drawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX, m_FlipY);
    const float fx = m_FlipX ? -1.0f : 1.0f;
    const float fy = m_FlipY ? -1.0f : 1.0f;
    const Vector2f& pivot = m_CachedSprite->GetPivot();
    const Vector3f a(-fx * pivot.x * m_Size.x, -fy * pivot.y * m_Size.y, 0.1f);
    const Vector3f b(fx * (1.0f - pivot.x) * m_Size.x, fy * (1.0f - pivot.y) * m_Size.y, -0.1f);
    return AABB((a + b) * 0.5f, Vector3f(std::fabs(b.x - a.x) * 0.5f, std::fabs(b.y - a.y) * 0.5f,
                                         std::fabs(b.z - a.z) * 0.5f));
}

void SpriteRenderer::UpdateMaterialProperties()
{
    const Sprite* sprite = m_Sprite.Get();
    if (sprite == nullptr)
        return;
    const SpriteMaterialPropertyIds& ids = MaterialPropertyIds();
    ShaderPropertySheet* block = UnsharePropertyBlock();
    const Texture2D* texture = sprite->GetRenderData().texture.Get();
    TextureEnvironment environment;
    environment.dimension = kTexDim2D;
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture != nullptr)
    {
        environment.textureID = texture->TextureIdOf();
        const std::pair<float, float> texel = texture->TexelSize();
        texelSize = Vector4f(texel.first, texel.second, float(texture->DataWidth()),
                             float(texture->DataHeight()));
    }
    block->ReserveProperties(2);
    block->SetTextureValue(ids.mainTex.index, environment);
    block->SetVectorValue(ids.mainTexTexelSize.index, texelSize);
}

void SpriteRenderer::RefreshGeometry(bool adjustScale)
{
    if (m_CachedSprite == nullptr)
    {
        m_WasSpriteAssigned = false;
        if (m_NineSliceData->GetMeshData().m_VertexData.GetVertexCount() > 0)
        {
            DestroyNineSliceData();
            CreateNineSliceData();
        }
        return;
    }
    m_WasSpriteAssigned = true;
    if (adjustScale)
        AdjustTransformScale();
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        const SpriteRenderData& source = m_CachedSprite->GetRenderData();
        m_NineSliceData->texture = source.texture;
        m_NineSliceData->alphaTexture = source.alphaTexture;
        if (!m_GenerationFence.IsEmpty())
            CompleteJobFence(m_GenerationFence);
        SharedMeshData& mesh = m_NineSliceData->GetWritableMeshData();
        mesh.Retain();
        BuildSlicedSprite(m_GenerationFence, &mesh, m_Size, m_DrawMode, m_SpriteTileMode == 1,
                          *m_CachedSprite, m_AdaptiveModeThreshold);
        m_NineSliceData->InvalidateBuffers();
    }
    SetLocalBounds(ComputeLocalBounds(m_DrawMode));
    MarkTransformDirty();
    SendTilingPropertyChange();
}

void SpriteRenderer::AdjustTransformScale()
{
    const AABB old = GetRendererData().transform.localBounds;
    if (m_CachedSprite == nullptr || !IsFiniteBox(old))
        return;
    Transform* transform = GetOwnTransform();
    if (transform == nullptr)
        return;
    const AABB fresh = ComputeLocalBounds(m_DrawMode);
    // A new extent of zero would make the scale infinite: that axis keeps its scale.
    const Vector3f s = transform->LocalScale();
    const float x = fresh.m_Extent.x != 0.0f ? s.x * old.m_Extent.x / fresh.m_Extent.x : s.x;
    const float y = fresh.m_Extent.y != 0.0f ? s.y * old.m_Extent.y / fresh.m_Extent.y : s.y;
    transform->SetLocalScale(Vector3f(x, y, s.z));
}

void SpriteRenderer::GetTilingProperty(SpriteTilingProperty& out) const
{
    out = SpriteTilingProperty();
    out.drawMode = m_DrawMode;
    if (m_CachedSprite == nullptr)
        return;
    const float ppu = m_CachedSprite->GetPixelsPerUnit();
    const Vector4f& border = m_CachedSprite->GetBorder();
    out.border = Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    out.pivot = m_CachedSprite->GetPivot();
    out.oldSize = Vector2f(m_CachedSprite->GetRect().width / ppu,
                           m_CachedSprite->GetRect().height / ppu);
    out.newSize = m_Size;
    out.adaptiveTiling = m_SpriteTileMode == 1;
    out.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
}

void SpriteRenderer::SendTilingPropertyChange()
{
    if (m_DrawMode != kSpriteDrawModeSimple && m_CachedSprite == nullptr)
        return;
    if (GetGameObject() == nullptr)
        return;
    SpriteTilingProperty tiling;
    GetTilingProperty(tiling);
    MessageData data;
    data.SetData(static_cast<const SpriteTilingProperty*>(&tiling),
                 &MessageParameterTypes::SpriteTilingProperty);
    SendMessageToGameObject(kOnSpriteTilingPropertyChange, data);
}

void SpriteRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Renderer::ActivateAfterLoad(awakeMode);
    UpdateMaterialProperties();
    RefreshSpriteLink();
    bool adjustScale = false;
    if ((awakeMode & kKeepScaleAwakeModes) == 0)
    {
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = NaturalSize(*m_CachedSprite);
        adjustScale = m_PreviousDrawMode != m_DrawMode;
    }
    m_PreviousDrawMode = m_DrawMode;
    if (!m_GenerationFence.IsEmpty())
        CompleteJobFence(m_GenerationFence);
    RefreshGeometry(adjustScale);
}

void SpriteRenderer::ResetToDefaults()
{
    Renderer::ResetToDefaults();
    m_DrawMode = kSpriteDrawModeSimple;
    m_PreviousDrawMode = kSpriteDrawModeSimple;
    m_SpriteTileMode = 0;
    m_AdaptiveModeThreshold = 0.5f;
    m_Size = Vector2f(1.0f, 1.0f);
}

void SpriteRenderer::ResetAfterAdd()
{
    SetMaterialCount(1);
    if (const GraphicsSettings* settings = GetGraphicsSettings())
        SetMaterialSlot(settings->GetSpritesDefaultMaterialId(false), 0);
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        m_DrawMode = kSpriteDrawModeSimple;
        RefreshGeometry(true);
    }
    if (const Sprite* sprite = m_Sprite.Get())
        m_Size = NaturalSize(*sprite);
}

void SpriteRenderer::ReleaseBeforeDestroy()
{
    m_UserNode.Unlink();
    m_CachedSprite = nullptr;
    Renderer::ReleaseBeforeDestroy();
    // A running generation job holds its own reference to the mesh it writes.
    m_GenerationFence.Clear();
    DestroyNineSliceData();
}

SpriteRenderData* SpriteRenderer::GetRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return &m_CachedSprite->GetRenderData();
    if (!m_GenerationFence.IsEmpty())
        CompleteJobFence(m_GenerationFence);
    return m_NineSliceData;
}

bool SpriteRenderer::PrepareRenderData(bool checkOnly)
{
    if (m_CachedSprite == nullptr)
        return !checkOnly;
    if (m_DrawMode == kSpriteDrawModeSimple)
    {
        if (checkOnly)
            return m_CachedSprite->IsRenderDataReady();
        m_CachedSprite->PrepareRenderData();
        return true;
    }
    if (checkOnly)
        return m_NineSliceData->GetRenderingData() != nullptr && m_NineSliceData->uvStale == 0 &&
               m_NineSliceData->buffersStale == 0 && m_GenerationFence.IsEmpty();
    if (!m_GenerationFence.IsEmpty())
        CompleteJobFence(m_GenerationFence);
    m_NineSliceData->UploadBuffers();
    // The generation job writes the UVs with the positions.
    m_NineSliceData->uvStale = 0;
    return true;
}

SharedMeshData* SpriteRenderer::AcquireMeshData()
{
    SpriteRenderData* data = GetRenderData();
    if (data == nullptr)
        return nullptr;
    SharedMeshData* mesh = data->AcquireMeshData();
    if (mesh->m_VertexData.GetVertexCount() >= 1 && mesh->m_IndexBuffer.size() >= 2)
        return mesh;
    mesh->Release();
    return nullptr;
}

int SpriteRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    if (MaterialCount() >= 2)
    {
        const GameObject* gameObject = GetGameObject();
        WarningStringObject(
            FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug "
                         "Inspector to reset the SpriteRenderer's material list.",
                         gameObject != nullptr ? gameObject->GetName() : "")
                .c_str(),
            GetInstanceID());
        return -1;
    }
    SpriteRenderData* data = GetRenderData();
    if (data == nullptr)
        return -1;
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    void* memory = queue.GetScratch().Allocate(sizeof(SpriteRenderNode));
    auto* record = new (memory) SpriteRenderNode();
    SpriteRenderNode::Hold(*record, *data, AcquireMeshData(), m_Color, m_FlipX, m_FlipY);
    SpriteRenderNode::AttachToNode(node, *record);
    return index;
}

void SpriteRenderer::UpdateTransformsJob(RendererUpdateData& data, const TransformAccess* items,
                                         int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = items[i].hierarchy->transforms[items[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr || transform->GetHierarchy() == nullptr)
            continue;
        SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>();
        if (renderer == nullptr)
            continue;
        UpdateRendererTransformFrom(*renderer, *transform, data);
        renderer->GetRendererDataForUpdate().transform.transformType &= ~TransformMath::kTypeOddNegative;
    }
}

template <class TransferFunction>
void SpriteRenderer::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Sprite, "m_Sprite");
    if constexpr (TransferFunction::IsReferenceRemap())
        return;
    else
    {
        transfer.Transfer(m_Color, "m_Color");
        transfer.Align();
        transfer.Transfer(m_FlipX, "m_FlipX");
        transfer.Transfer(m_FlipY, "m_FlipY");
        transfer.Align();
        transfer.Transfer(m_DrawMode, "m_DrawMode");
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
        transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
        transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned", kWasSpriteAssignedMetaFlags);
        transfer.Align();
    }
}

DEFINE_FIELD_TRANSFERS(SpriteRenderer, Renderer, TransferFields)
