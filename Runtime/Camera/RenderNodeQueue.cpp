#include "Runtime/Camera/RenderNodeQueue.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>

namespace
{
constexpr std::size_t kAlignment = 16;

std::size_t AlignUp(std::size_t value)
{
    return (value + kAlignment - 1) & ~(kAlignment - 1);
}

void ReleaseNodeReferences(QueuedRenderNode& node)
{
    for (std::uint32_t i = 0; node.materials != nullptr && i < node.materialCount; ++i)
        if (node.materials[i].data != nullptr)
            node.materials[i].data->Release();
    node.materials = nullptr;
    node.materialCount = 0;
    if (node.customProperties != nullptr)
        node.customProperties->Release();
    node.customProperties = nullptr;
}

RenderNodeMaterial* AllocateMaterials(RenderNodeQueue& queue, int count)
{
    auto* entries = static_cast<RenderNodeMaterial*>(
        queue.GetScratch().Allocate(sizeof(RenderNodeMaterial) * std::size_t(count)));
    for (int i = 0; i < count; ++i)
        entries[i] = RenderNodeMaterial{};
    return entries;
}

RenderNodeMaterial DefaultMaterialEntry()
{
    Material* fallback = Material::GetDefaultMaterial();
    return {fallback != nullptr ? fallback->AcquireSharedData() : nullptr, -1};
}
} // namespace

void* RenderNodeScratch::Allocate(std::size_t size)
{
    size = AlignUp(std::max<std::size_t>(size, 1));
    if (m_Blocks.empty() || m_Blocks.back().size - m_Blocks.back().used < size)
    {
        const std::size_t blockSize = std::max(kMinimumBlockSize, size);
        auto* memory = static_cast<std::uint8_t*>(LabelAllocate(
            blockSize, kAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Blocks.push_back({memory, blockSize, 0});
    }
    Block& block = m_Blocks.back();
    void* result = block.memory + block.used;
    block.used += size;
    return result;
}

void RenderNodeScratch::Clear()
{
    for (const Block& block : m_Blocks)
        LabelFree(block.memory, m_Label);
    m_Blocks.clear();
}

RenderNodeQueue::RenderNodeQueue(MemLabelIdentifier label) : m_Scratch(label) {}

std::uint32_t RenderNodeQueue::AddNode()
{
    m_Nodes.emplace_back();
    return std::uint32_t(m_Nodes.size() - 1);
}

void RenderNodeQueue::Clear()
{
    for (std::uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Nodes[i].cleanup != nullptr)
            m_Nodes[i].cleanup(*this, i);
        ReleaseNodeReferences(m_Nodes[i]);
    }
    m_Nodes.clear();
    m_Scratch.Clear();
}

void RenderNodeQueue::RemoveLastNode()
{
    if (m_Nodes.empty())
        return;
    const std::uint32_t last = std::uint32_t(m_Nodes.size() - 1);
    if (m_Nodes[last].cleanup != nullptr)
        m_Nodes[last].cleanup(*this, last);
    ReleaseNodeReferences(m_Nodes[last]);
    m_Nodes.pop_back();
}

void PrepareRendererNodeTransform(const BaseRenderer& renderer, QueuedRenderNode& node,
                                  float lodFade)
{
    const BaseRendererData& data = renderer.GetRendererData();
    node.meshId = 0;
    node.sortBias = 0;
    node.sortIndex = 0;
    node.lightProbeProxyVolumeIndex = -1;
    node.reflectionProbeIndices[0] = -1;
    node.transform = data.transform;
    node.block = data.block;
    node.lodFade = lodFade;
    node.layer = std::uint32_t(renderer.LayerOfOwner());
    const RendererType type = renderer.GetRendererType();
    node.instanceId = type <= kRendererBillboard ? renderer.OwnerInstanceID() : 0;
    node.renderer = const_cast<BaseRenderer*>(&renderer);
    ShaderPropertySheet* properties = renderer.CustomPropertiesOrNull();
    if (properties != nullptr)
        properties->Retain();
    node.customProperties = properties;
}

void PrepareRendererNodeLighting(const BaseRenderer&, QueuedRenderNode& node)
{
    node.reflectionProbeIndices[0] = node.reflectionProbeIndices[1] = -1;
    node.lightProbeProxyVolumeIndex = -1;
    node.lightProbeTetrahedron = -1;
}

bool PrepareRendererNodeMaterials(RenderNodeQueue& queue, const BaseRenderer& renderer,
                                  QueuedRenderNode& node)
{
    const int count = renderer.MaterialCount();
    node.materialCount = 0;
    node.materials = nullptr;
    if (count <= 0)
        return true;
    RenderNodeMaterial* entries = AllocateMaterials(queue, count);
    for (int i = 0; i < count; ++i)
    {
        Material* material = PPtr<Material>(renderer.MaterialIdAt(i)).Get();
        entries[i] = material != nullptr
                         ? RenderNodeMaterial{material->AcquireSharedData(),
                                              material->GetCustomRenderQueue()}
                         : DefaultMaterialEntry();
    }
    node.materials = entries;
    node.materialCount = std::uint32_t(count);
    return true;
}

bool PrepareRendererNodeMaterialsB(RenderNodeQueue& queue, const BaseRenderer& renderer,
                                   QueuedRenderNode& node)
{
    const int count = renderer.MaterialCount();
    node.materialCount = 0;
    node.materials = nullptr;
    if (count <= 0)
        return true;
    RenderNodeMaterial* entries = AllocateMaterials(queue, count);
    for (int i = 0; i < count; ++i)
    {
        const std::int32_t id = renderer.MaterialIdAt(i);
        if (id == 0)
        {
            entries[i] = DefaultMaterialEntry();
            continue;
        }
        Object* object = InstanceIdToObject(id);
        Material* material = object != nullptr && object->IsDerivedFrom(Material::s_TypeRecord)
                                 ? static_cast<Material*>(object)
                                 : nullptr;
        SharedMaterialData* data = material != nullptr ? material->TryAcquireSharedData() : nullptr;
        if (data == nullptr)
        {
            for (int j = 0; j < i; ++j)
                if (entries[j].data != nullptr)
                    entries[j].data->Release();
            return false;
        }
        entries[i] = {data, material->GetCustomRenderQueue()};
    }
    node.materials = entries;
    node.materialCount = std::uint32_t(count);
    return true;
}

int PrepareRendererNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    const std::uint32_t index = queue.AddNode();
    QueuedRenderNode& node = queue.GetNode(index);
    PrepareRendererNodeTransform(*args.renderer, node, args.lodFade);
    PrepareRendererNodeLighting(*args.renderer, node);
    PrepareRendererNodeMaterials(queue, *args.renderer, node);
    node.draw = nullptr;
    node.batchDraw = nullptr;
    node.cleanup = nullptr;
    node.customData = nullptr;
    return int(index);
}
