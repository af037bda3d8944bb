#include "Runtime/GfxDevice/Services/InstancedBatchDrawing.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <vector>

namespace
{
// Blocks with the same names and descriptors lay their values out alike; no block is 0.
std::uint64_t BlockLayoutKey(const ShaderPropertySheet* block)
{
    if (block == nullptr || block->GetPropertyCount() == 0)
        return 0;
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < block->GetPropertyCount(); ++i)
    {
        hash = (hash ^ std::uint32_t(block->GetNameId(i))) * 1099511628211ull;
        hash = (hash ^ block->GetDescriptor(i)) * 1099511628211ull;
    }
    return hash | 1;
}

std::vector<InstancedEntryKey> KeysOf(const RenderNodeQueue& queue,
                                      const InstancedBatchEntry* entries, std::uint32_t count)
{
    std::vector<InstancedEntryKey> keys(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const QueuedRenderNode& node = queue.GetNode(entries[i].nodeIndex);
        keys[i].blockLayout = BlockLayoutKey(node.customProperties);
        keys[i].mesh = node.meshId;
        keys[i].subMesh = entries[i].subMeshIndex;
    }
    return keys;
}

// Fills and applies the arrays of the set starting at the draw's entry from the copy runs
// that fall into it.
void ApplyInstanceSet(GfxDevice& device, const InstancingLayout& layout,
                      const RenderNodeQueue& queue, const InstancedBatchEntry* entries,
                      std::uint32_t setStart, std::uint32_t setSize,
                      const std::vector<InstancedCopyRun>& runs, std::size_t& nextRun)
{
    ShaderPropertySheet* sheet = layout.CreateInstanceSheet(std::int32_t(setSize));
    for (; nextRun < runs.size() && runs[nextRun].firstEntry < setStart + setSize; ++nextRun)
        if (sheet != nullptr)
            layout.FillInstanceData(*sheet, runs[nextRun].firstElement,
                                    entries + runs[nextRun].firstEntry, runs[nextRun].count,
                                    queue);
    if (sheet == nullptr)
        return;
    device.ApplyPropertySheetShared(*sheet);
    sheet->Release();
}

void ApplyBaseInstance(GfxDevice& device, ShaderPropertySheet* sheet, std::uint32_t firstElement)
{
    static const std::int32_t baseInstanceId = PropertyIdForName("velta_BaseInstanceID");
    if (sheet == nullptr)
        return;
    sheet->SetFloatValue(baseInstanceId, float(firstElement) + 0.5f);
    device.ApplyPropertySheet(*sheet);
}
} // namespace

void DrawInstancedBatch(const InstancingLayout& layout, const RenderNodeQueue& queue,
                        const InstancedBatchEntry* entries, std::uint32_t count,
                        std::uint32_t channelMask)
{
    const std::int32_t maxInstances = layout.MaxInstances();
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || entries == nullptr || count == 0 || maxInstances <= 0)
        return;
    device->SetMirroredWinding((queue.GetNode(entries[0].nodeIndex).transform.transformType & 4u) != 0);
    const std::vector<InstancedEntryKey> keys = KeysOf(queue, entries, count);
    std::vector<InstancedCopyRun> runs;
    std::vector<InstancedDraw> draws;
    SplitInstancedBatch(keys.data(), count, std::uint32_t(maxInstances), runs, draws);
    ShaderPropertySheet* baseInstance = CreateTemporaryPropertySheet();
    std::size_t nextRun = 0;
    MeshBuffers buffers;
    DrawBufferRange range;
    bool meshReady = false;
    for (const InstancedDraw& draw : draws)
    {
        if (draw.firstElement == 0)
            ApplyInstanceSet(*device, layout, queue, entries, draw.firstEntry,
                             std::min(std::uint32_t(maxInstances), count - draw.firstEntry), runs,
                             nextRun);
        if (draw.meshChanged)
        {
            const InstancedBatchEntry& entry = entries[draw.firstEntry];
            const QueuedRenderNode& node = queue.GetNode(entry.nodeIndex);
            meshReady = node.drawRange != nullptr &&
                        node.drawRange(queue, entry.nodeIndex, channelMask, entry.subMeshIndex,
                                       buffers, range);
        }
        if (!meshReady)
            continue;
        ApplyBaseInstance(*device, baseInstance, draw.firstElement);
        range.instanceCount = draw.count;
        device->DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                                 int(buffers.streamCount), &range, 1, buffers.declaration);
    }
    if (baseInstance != nullptr)
        baseInstance->Release();
}
