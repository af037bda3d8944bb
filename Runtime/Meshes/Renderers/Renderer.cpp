#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Renderers/CommandBufferNodeDraws.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/Meshes/Renderers/LODGroup.h"
#include "Runtime/Meshes/Renderers/RendererAnimationBindings.h"
#include "Runtime/Meshes/Renderers/RendererMessages.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

TypeRecord Renderer::s_TypeRecord;

namespace
{
constexpr std::uint32_t kIdentityTransformHideFlags = 125;
constexpr std::uint32_t kIdentityTransformShutdownHideFlags = 61;

// How many of a game object's renderers are in the culling scene, by game-object id.
std::unordered_map<std::int32_t, int>& RenderersPerGameObject()
{
    static std::unordered_map<std::int32_t, int> counts;
    return counts;
}
std::int32_t s_HierarchyChangeSystem = -1;
std::int32_t s_IdentityTransformId = 0;

void HandleLayersChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Renderer*>(receiver)->UpdateCullingSceneNode();
}

void RefreshQueuedRenderer(BaseRenderer& renderer)
{
    // Only renderer components wait in the scene's queue.
    static_cast<Renderer&>(renderer).RefreshSceneState();
}

void OnRendererHierarchyChanged(const TransformAccess* entries, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = entries[i].hierarchy->transforms[entries[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (std::size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Velta::Component& component = gameObject->GetComponentAt(c);
            if (component.IsDerivedFrom(Renderer::s_TypeRecord))
                static_cast<Renderer&>(component).UpdateSortingGroup();
        }
    }
}

// The live (not stored) renderers follow the lightmap lists after a scene's part was cut.
void ShiftLiveRendererLightmaps(const LightmapIndexShift& lightmaps,
                                const LightmapIndexShift& atlases)
{
    std::vector<Object*> renderers;
    CollectObjectsOfTypeRecord(Renderer::s_TypeRecord, renderers, false);
    for (Object* object : renderers)
    {
        if (object->IsPersistent())
            continue;
        auto& renderer = static_cast<Renderer&>(*object);
        renderer.SetPackedLightmapIndices(
            ShiftLightmapIndexWord(renderer.GetPackedLightmapIndices(), lightmaps, atlases));
    }
}

TagManager* Tags()
{
    return GetTagManagerInstance();
}
} // namespace

namespace
{
void AdvanceRendererFrame()
{
    GetRendererSceneManager().AdvanceFrame();
}
} // namespace

Renderer::Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(type), m_Materials(label)
{
}

Renderer::~Renderer()
{
    ClearPropertyBlock();
}

void Renderer::InitializeClass()
{
    RegisterRendererAnimationBindings();
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnLayersChanged,
                                                &HandleLayersChanged, nullptr);
    GetRendererCullingScene().SetRefreshCallback(&RefreshQueuedRenderer);
    SetLiveRendererLightmapShifter(&ShiftLiveRendererLightmaps);
    if (s_HierarchyChangeSystem < 0)
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            s_HierarchyChangeSystem = dispatch->RegisterSystem(
                TransformHierarchyChangeDispatch::kReparented, &OnRendererHierarchyChanged);
    CreateRendererSceneManager();
    InstallCommandBufferNodeDraws();
    PlayerLoopSlotTable[kRenderHookAdvanceRendererFrame] = &AdvanceRendererFrame;
}

void Renderer::CleanupClass()
{
    if (PlayerLoopSlotTable[kRenderHookAdvanceRendererFrame] == &AdvanceRendererFrame)
        PlayerLoopSlotTable[kRenderHookAdvanceRendererFrame] = nullptr;
    UninstallCommandBufferNodeDraws();
    UnregisterRendererAnimationBindings();
    if (Object* identity = InstanceIdToObject(s_IdentityTransformId))
        if (GameObject* owner = static_cast<Transform*>(identity)->GetGameObject())
        {
            owner->SetHideFlags(kIdentityTransformShutdownHideFlags);
            DestroyGameObjectHierarchy(*owner);
        }
    s_IdentityTransformId = 0;
    s_HierarchyChangeSystem = -1;
    RenderersPerGameObject().clear();
    SetLiveRendererLightmapShifter(nullptr);
    GetRendererCullingScene().SetRefreshCallback(nullptr);
    DestroyRendererSceneManager();
}

Transform* Renderer::GetIdentityTransform()
{
    if (Object* existing = InstanceIdToObject(s_IdentityTransformId))
        return static_cast<Transform*>(existing);
    GameObject* gameObject = CreateGameObjectWithHideFlags(
        "InternalIdentityTransform", true, kIdentityTransformHideFlags, "Transform", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    s_IdentityTransformId = transform != nullptr ? transform->GetInstanceID() : 0;
    return transform;
}

std::int32_t Renderer::GetHierarchyChangeSystem()
{
    return s_HierarchyChangeSystem;
}

void Renderer::ReleaseBeforeDestroy()
{
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    m_LODGroup = nullptr;
    Component::ReleaseBeforeDestroy();
}

void Renderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    RefreshSceneState();
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    m_RendererData.block.staticBatchSubMeshCount =
        std::uint16_t(std::min<std::size_t>(m_RendererData.block.staticBatchSubMeshCount,
                                            m_Materials.size()));
}

void Renderer::ResetAfterAdd()
{
    SetMaterialCount(1);
}

void Renderer::Deactivate(std::int32_t kind)
{
    Component::Deactivate(kind);
    if (m_SceneHandle != -1)
        RemoveFromCullingScene();
    else
        GetRendererCullingScene().CancelPendingAdd(*this);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    UpdateSceneRegistration();
}

int Renderer::LayerOfOwner() const
{
    const GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

int Renderer::SubMeshIndexForMaterial(int index) const
{
    const int first = m_RendererData.block.staticBatchFirstSubMesh;
    const int count = m_RendererData.block.staticBatchSubMeshCount;
    if (count > 0 && index >= count)
        return first + count - 1;
    return first + index;
}

void Renderer::UpdateSceneRegistration()
{
    const GameObject* gameObject = GetGameObject();
    const bool wanted = m_Enabled != 0 && gameObject != nullptr && gameObject->IsActiveInHierarchy();
    RendererCullingScene& scene = GetRendererCullingScene();
    if (wanted && m_SceneHandle == -1 && !scene.IsPendingAdd(*this))
        AddToCullingScene();
    else if (!wanted && m_SceneHandle != -1)
        RemoveFromCullingScene();
    else if (!wanted)
        scene.CancelPendingAdd(*this);
}

void Renderer::AddToCullingScene()
{
    RendererCullingScene& scene = GetRendererCullingScene();
    m_SceneHandle = scene.AddRenderer(*this, &m_SceneHandle);
    if (m_SceneHandle == -1)
        return;
    RendererCullingScene::Node& node = scene.GetNode(m_SceneHandle);
    node.flags = (node.flags & ~(3u << RendererCullingScene::kCastShadowsShift)) |
                 (std::uint32_t(GetCastShadows()) << RendererCullingScene::kCastShadowsShift);
    UpdateLODInSceneNode();
    m_TransformFrame = -1;
    GetRendererSceneManager().EnableTransformInterest(*this);
    CountGameObjectRenderer(true);
    RendererWasAdded();
}

void Renderer::RemoveFromCullingScene()
{
    GetRendererSceneManager().DisableTransformInterest(*this);
    const bool wasVisible = IsVisibleBitSet();
    GetRendererCullingScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        BecameInvisible();
    CountGameObjectRenderer(false);
    RendererWasRemoved();
}

void Renderer::CountGameObjectRenderer(bool added)
{
    const GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    auto& counts = RenderersPerGameObject();
    Transform* transform = GetOwnTransform();
    auto setInterest = [&](bool on)
    {
        if (s_HierarchyChangeSystem >= 0 && transform != nullptr &&
            transform->GetHierarchy() != nullptr)
            TransformHierarchy::SetInterestBit(*transform->GetHierarchy(),
                                               transform->GetNodeIndex(),
                                               std::uint32_t(s_HierarchyChangeSystem), on);
    };
    const std::int32_t id = gameObject->GetInstanceID();
    auto found = counts.find(id);
    if (added)
    {
        if (found != counts.end())
        {
            ++found->second;
            return;
        }
        counts.emplace(id, 1);
        setInterest(true);
        return;
    }
    if (found == counts.end())
        return;
    if (--found->second <= 0)
    {
        setInterest(false);
        counts.erase(found);
    }
}

void Renderer::RefreshSceneState()
{
    UpdateSceneRegistration();
    UpdateSortingKey();
    if (m_SceneHandle != -1)
    {
        RendererCullingScene::Node& node = GetRendererCullingScene().GetNode(m_SceneHandle);
        node.flags = (node.flags & ~(3u << RendererCullingScene::kCastShadowsShift)) |
                     (std::uint32_t(GetCastShadows()) << RendererCullingScene::kCastShadowsShift);
    }
}

void Renderer::UpdateCullingSceneNode()
{
    if (m_SceneHandle != -1)
        GetRendererCullingScene().GetNode(m_SceneHandle).layer = LayerOfOwner();
}

void Renderer::UpdateLODInSceneNode()
{
    if (m_SceneHandle == -1)
        return;
    // Without a LOD group the renderer is in group 0 with mask 0, under the global manager.
    std::uint32_t groupIndex = 0;
    std::uint8_t mask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetRendererLODInfo(this, groupIndex, mask);
    RendererCullingScene::Node& node = GetRendererCullingScene().GetNode(m_SceneHandle);
    node.flags = (node.flags & ~RendererCullingScene::kLODGroupIndexMask) |
                 (groupIndex & RendererCullingScene::kLODGroupIndexMask);
    node.lodMask = mask;
    node.lodManagerIndex = 0;
}

void Renderer::MarkTransformDirty()
{
    if (m_SceneHandle != -1)
        GetRendererSceneManager().MarkTransformDirty(*this);
}

void Renderer::BecameVisible()
{
    BaseRenderer::BecameVisible();
    InvokeEventListeners(0);
    MessageData data;
    SendMessageToGameObject(kOnBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    BaseRenderer::BecameInvisible();
    MessageData data;
    SendMessageToGameObject(kOnBecameInvisible, data);
    InvokeEventListeners(1);
}

void Renderer::SetMaterialCount(int count)
{
    count = std::max(count, 0);
    if (std::size_t(count) == m_Materials.size())
        return;
    m_Materials.ResizeFill(std::size_t(count), PPtr<Material>());
    m_RendererData.block.staticBatchSubMeshCount = std::uint16_t(
        std::min<int>(m_RendererData.block.staticBatchSubMeshCount, count));
    MarkTransformDirty();
}

void Renderer::SetMaterialSlot(std::int32_t materialId, int index)
{
    if (index >= 0 && std::size_t(index) < m_Materials.size())
        m_Materials[std::size_t(index)] = PPtr<Material>(materialId);
}

Material* Renderer::GetSharedMaterialAt(int index) const
{
    if (index < 0 || std::size_t(index) >= m_Materials.size())
        return nullptr;
    return m_Materials[std::size_t(index)].Get();
}

Material* Renderer::GetMaterialAt(int index, bool suppressEditModeWarning)
{
    const std::uint32_t flags = suppressEditModeWarning ? 1u : 0u;
    if (index >= 0 && std::size_t(index) < m_Materials.size())
    {
        Material* material = m_Materials[std::size_t(index)].Get();
        Material* instance = Material::InstantiateForRenderer(material, *this, flags);
        if (instance != nullptr && instance != material)
            m_Materials[std::size_t(index)] = PPtr<Material>(instance);
        return instance;
    }
    if (index < 0)
        return nullptr;
    Material* instance = Material::InstantiateForRenderer(nullptr, *this, flags);
    SetMaterialCount(index + 1);
    m_Materials[std::size_t(index)] = PPtr<Material>(instance);
    return instance;
}

void Renderer::SetStaticBatchInfo(std::uint16_t first, std::uint16_t count)
{
    m_RendererData.block.staticBatchFirstSubMesh = first;
    m_RendererData.block.staticBatchSubMeshCount = count;
}

void Renderer::ClearStaticBatchInfo()
{
    SetStaticBatchInfo(0, 0);
    MarkTransformDirty();
}

ShaderPropertySheet* Renderer::UnsharePropertyBlock()
{
    ShaderPropertySheet*& block = m_RendererData.customProperties;
    if (block != nullptr && block->RefCount() == 1)
        return block;
    auto* fresh = new ShaderPropertySheet(kMemShader);
    if (block != nullptr)
    {
        fresh->CopyFrom(*block);
        block->Release();
    }
    block = fresh;
    return block;
}

void Renderer::SetPropertyBlock(const ShaderPropertySheet& source)
{
    const ShaderPropertySheet* block = m_RendererData.customProperties;
    if (block != nullptr && PropertySheetsEqual(*block, source))
        return;
    UnsharePropertyBlock()->CopyFrom(source);
}

void Renderer::ClearPropertyBlock()
{
    if (m_RendererData.customProperties != nullptr)
        m_RendererData.customProperties->Release();
    m_RendererData.customProperties = nullptr;
}

void Renderer::UpdateSortingKey()
{
    m_RendererData.block.sortingKey =
        (std::uint32_t(std::int32_t(m_SortingLayer) + 32768) << 16) +
        std::uint32_t(std::int32_t(m_SortingOrder) + 32768);
    if (m_RendererData.block.sortingGroupKey < 0xFFFFF000u)
        UpdateSortingGroup();
}

void Renderer::SetSortingOrder(int order)
{
    if (std::int16_t(order) == m_SortingOrder)
        return;
    m_SortingOrder = std::int16_t(order);
    UpdateSortingKey();
}

void Renderer::SetSortingLayerID(std::int32_t uniqueId)
{
    const TagManager* tags = Tags();
    const bool valid = uniqueId == 0 || (tags != nullptr && tags->HasSortingLayerId(uniqueId));
    if (!valid)
    {
        ErrorString("Invalid layer id. Please use the unique id of the layer (which is not the "
                    "same as its index in the list).");
        return;
    }
    m_SortingLayer = std::int16_t(tags != nullptr ? tags->SortingLayerValueForId(uniqueId) : 0);
    UpdateSortingKey();
}

std::int32_t Renderer::GetSortingLayerID() const
{
    const TagManager* tags = Tags();
    return tags != nullptr ? std::int32_t(tags->SortingLayerIdForValue(m_SortingLayer)) : 0;
}

const char* Renderer::GetSortingLayerName() const
{
    thread_local basic_string name;
    const TagManager* tags = Tags();
    name = tags != nullptr ? tags->SortingLayerNameForValue(m_SortingLayer)
                           : basic_string(m_SortingLayer == 0 ? "Default" : "<unknown layer>");
    return name.c_str();
}

void Renderer::SetSortingLayerName(const char* name)
{
    const TagManager* tags = Tags();
    const std::uint32_t id =
        tags != nullptr && name != nullptr && name[0] != '\0' ? tags->SortingLayerIdForName(name)
                                                              : 0;
    SetSortingLayerID(std::int32_t(id));
}

void Renderer::SetSortingGroupPart(std::uint32_t groupIndex)
{
    std::uint32_t& key = m_RendererData.block.sortingGroupKey;
    key = (key & 0xFFFu) | ((groupIndex & kNoSortingGroup) << 12);
}

void Renderer::SetShadowCastingMode(int mode)
{
    SetSettingsField(RendererSettingsBits::kCastShadowsMask, RendererSettingsBits::kCastShadowsShift,
                     std::uint32_t(mode & 3));
    if (m_SceneHandle != -1)
    {
        RendererCullingScene::Node& node = GetRendererCullingScene().GetNode(m_SceneHandle);
        node.flags = (node.flags & ~(3u << RendererCullingScene::kCastShadowsShift)) |
                     (std::uint32_t(mode & 3) << RendererCullingScene::kCastShadowsShift);
    }
}

void Renderer::SetReceiveShadows(bool receive)
{
    SetSettingsField(RendererSettingsBits::kReceiveShadows, 8, receive ? 1u : 0u);
}

AABB Renderer::GetWorldBounds()
{
    GetRendererSceneManager().UpdateRendererNow(*this, GetRendererCullingScene());
    return m_RendererData.transform.worldBounds;
}

AABB Renderer::GetLocalBounds()
{
    GetRendererSceneManager().UpdateRendererNow(*this, GetRendererCullingScene());
    return m_RendererData.transform.localBounds;
}

const BaseRendererData& Renderer::GetTransformInfo()
{
    GetRendererSceneManager().UpdateRendererNow(*this, GetRendererCullingScene());
    return m_RendererData;
}

Transform* Renderer::GetOwnTransform() const
{
    const GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

Transform* Renderer::GetPlacementTransform() const
{
    if (!IsStaticallyBatched())
        return GetOwnTransform();
    // A root that is not loaded is not loaded for this.
    if (Object* root = InstanceIdToObject(m_StaticBatchRoot))
        if (root->IsDerivedFrom(Transform::s_TypeRecord))
            return static_cast<Transform*>(root);
    return GetIdentityTransform();
}
