#include "Runtime/GfxDevice/Services/InstancedBatchDrawing.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

std::vector<InstancedEntryKey> MeshKeysOf(const RenderNodeQueue& queue,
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

// A sprite's geometry is its device buffers, its index count and its four parameters.
std::vector<InstancedEntryKey> SpriteKeysOf(const RenderNodeQueue& queue,
                                            const InstancedBatchEntry* entries,
                                            std::uint32_t count)
{
    std::vector<InstancedEntryKey> keys(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const QueuedRenderNode& node = queue.GetNode(entries[i].nodeIndex);
        RenderNodeSpriteInstance sprite;
        if (node.spriteInstance != nullptr)
            node.spriteInstance(queue, entries[i].nodeIndex, sprite);
        keys[i].blockLayout = BlockLayoutKey(node.customProperties);
        keys[i].mesh = std::uint64_t(reinterpret_cast<std::uintptr_t>(sprite.geometry));
        keys[i].subMesh = std::int32_t(sprite.indexCount);
        std::memcpy(keys[i].geometryParameters, sprite.geometryParameters,
                    sizeof(keys[i].geometryParameters));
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

// Both instanced batch draws: the keys tell where copy runs and draws end; each draw's buffers
// and range come from its first node's draw-range callback.
void DrawInstancedEntries(const InstancingLayout& layout, const RenderNodeQueue& queue,
                          const InstancedBatchEntry* entries, std::uint32_t count,
                          std::uint32_t channelMask, const std::vector<InstancedEntryKey>& keys)
{
    const std::int32_t maxInstances = layout.MaxInstances();
    GfxDevice* device = GetGfxDevicePointer();
    device->SetMirroredWinding((queue.GetNode(entries[0].nodeIndex).transform.transformType & 4u) != 0);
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

using EntryKeysOf = std::vector<InstancedEntryKey> (*)(const RenderNodeQueue&,
                                                      const InstancedBatchEntry*, std::uint32_t);

void DrawInstancedWithKeys(const InstancingLayout& layout, const RenderNodeQueue& queue,
                           const InstancedBatchEntry* entries, std::uint32_t count,
                           std::uint32_t channelMask, EntryKeysOf keysOf)
{
    if (GetGfxDevicePointer() != nullptr && entries != nullptr && count != 0 &&
        layout.MaxInstances() > 0)
        DrawInstancedEntries(layout, queue, entries, count, channelMask,
                             keysOf(queue, entries, count));
}
} // namespace

void DrawInstancedBatch(const InstancingLayout& layout, const RenderNodeQueue& queue,
                        const InstancedBatchEntry* entries, std::uint32_t count,
                        std::uint32_t channelMask)
{
    DrawInstancedWithKeys(layout, queue, entries, count, channelMask, &MeshKeysOf);
}

void DrawInstancedSpriteBatch(const InstancingLayout& layout, const RenderNodeQueue& queue,
                              const InstancedBatchEntry* entries, std::uint32_t count,
                              std::uint32_t channelMask)
{
    DrawInstancedWithKeys(layout, queue, entries, count, channelMask, &SpriteKeysOf);
}

namespace
{
using Sheet = ShaderPropertySheet;

// One per-instance array of the pass, as the block holds it (values null when it lacks it).
struct BlockArray
{
    std::int32_t id;
    Sheet::Section section;
    const std::uint8_t* values;
    int count;
};

Sheet::Section SectionOfKind(std::int32_t kind)
{
    return Sheet::Section(kind - 1);
}

std::vector<BlockArray> BlockArraysOf(const InstancingLayout& layout, const Sheet& block)
{
    std::vector<BlockArray> arrays;
    for (const InstancingLayout::Property& property : layout.Properties())
    {
        if (property.kind == InstancingLayout::kNotPerInstance)
            continue;
        BlockArray array{property.id, SectionOfKind(property.kind), nullptr, 0};
        array.values = block.FindValue(property.id, array.section, &array.count);
        arrays.push_back(array);
    }
    const struct
    {
        bool flagged;
        const char* name;
        Sheet::Section section;
    } special[] = {{layout.HasLODFade(), "velta_LODFadeArray", Sheet::kSectionFloats},
                   {layout.HasSpriteFlip(), "velta_SpriteFlipArray", Sheet::kSectionVectors},
                   {layout.HasSpriteColor(), "velta_SpriteRendererColorArray", Sheet::kSectionVectors}};
    for (const auto& entry : special)
        if (entry.flagged)
        {
            BlockArray array{PropertyIdForName(entry.name), entry.section, nullptr, 0};
            array.values = block.FindValue(array.id, array.section, &array.count);
            arrays.push_back(array);
        }
    return arrays;
}

// Element `index` of the array, or the default (or zero) past its end.
void CopyElement(const BlockArray& array, int index, const Sheet* defaults, std::uint8_t* out)
{
    const auto size = std::size_t(Sheet::ElementSize(array.section));
    const std::uint8_t* source = array.values != nullptr && index < array.count
                                     ? array.values + std::size_t(index) * size
                                     : (defaults != nullptr
                                            ? defaults->FindValue(array.id, array.section, nullptr)
                                            : nullptr);
    if (source != nullptr)
        std::memcpy(out, source, size);
    else
        std::memset(out, 0, size);
}

std::uint8_t* ArrayValues(Sheet& sheet, int property)
{
    return sheet.GetValueBytesForWrite() + (sheet.GetDescriptor(property) & Sheet::kOffsetMask);
}

// A sheet of `count` elements of each array, read from element `first` on.
Sheet* ChunkSheet(const std::vector<BlockArray>& arrays, const Sheet* defaults, int first,
                  int count)
{
    Sheet* sheet = CreateTemporaryPropertySheet();
    if (sheet == nullptr)
        return nullptr;
    for (const BlockArray& array : arrays)
    {
        const int property = sheet->AddArrayProperty(array.id, array.section, count);
        if (property < 0)
            continue;
        std::uint8_t* out = ArrayValues(*sheet, property);
        const auto size = std::size_t(Sheet::ElementSize(array.section));
        for (int i = 0; i < count; ++i)
            CopyElement(array, first + i, defaults, out + std::size_t(i) * size);
    }
    return sheet;
}

void AddInverses(Sheet& sheet, const Matrix4x4f* matrices, int first, int count)
{
    static const std::int32_t worldToObject = PropertyIdForName("velta_WorldToObjectArray");
    const int property = sheet.AddArrayProperty(worldToObject, Sheet::kSectionMatrices, count);
    if (property < 0)
        return;
    auto* out = reinterpret_cast<Matrix4x4f*>(ArrayValues(sheet, property));
    for (int i = 0; i < count; ++i)
        matrices[first + i].InvertAffine(out[i]);
}

void ApplyAndRelease(GfxDevice& device, Sheet* sheet)
{
    if (sheet == nullptr)
        return;
    device.ApplyPropertySheetShared(*sheet);
    sheet->Release();
}
} // namespace

void DrawMeshInstancedFromBlock(const InstancingLayout& layout, const ShaderPropertySheet& block,
                                const MeshBuffers& buffers, const DrawBufferRange& range)
{
    static const std::int32_t objectToWorld = PropertyIdForName("velta_ObjectToWorldArray");
    GfxDevice* device = GetGfxDevicePointer();
    int total = 0;
    const auto* matrices = reinterpret_cast<const Matrix4x4f*>(
        block.FindValue(objectToWorld, Sheet::kSectionMatrices, &total));
    const int maxInstances = layout.MaxInstances();
    if (device == nullptr || matrices == nullptr || total <= 0 || maxInstances <= 0)
        return;
    device->SetMirroredWinding(false);
    Sheet* baseInstance = CreateTemporaryPropertySheet();
    ApplyBaseInstance(*device, baseInstance, 0);
    if (baseInstance != nullptr)
        baseInstance->Release();
    std::vector<BlockArray> held;
    std::vector<BlockArray> lacking;
    for (const BlockArray& array : BlockArraysOf(layout, block))
        (array.values != nullptr ? held : lacking).push_back(array);
    if (!lacking.empty())
        ApplyAndRelease(*device, ChunkSheet(lacking, layout.Defaults(), 0,
                                            std::min(total, maxInstances)));
    DrawBufferRange chunkRange = range;
    for (int first = 0; first < total; first += maxInstances)
    {
        const int count = std::min(total - first, maxInstances);
        const bool blockCovers =
            first == 0 && std::all_of(held.begin(), held.end(),
                                      [count](const BlockArray& a) { return a.count >= count; });
        if (blockCovers)
        {
            device->ApplyPropertySheetShared(block);
            if (layout.HasWorldToObject())
                if (Sheet* inverses = CreateTemporaryPropertySheet())
                {
                    AddInverses(*inverses, matrices, first, count);
                    ApplyAndRelease(*device, inverses);
                }
        }
        else if (Sheet* sheet = ChunkSheet(held, layout.Defaults(), first, count))
        {
            if (layout.HasObjectToWorld())
                sheet->SetArrayValue(objectToWorld, Sheet::kSectionMatrices, matrices + first, count);
            if (layout.HasWorldToObject())
                AddInverses(*sheet, matrices, first, count);
            ApplyAndRelease(*device, sheet);
        }
        chunkRange.instanceCount = std::uint32_t(count);
        device->DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                                 int(buffers.streamCount), &chunkRange, 1, buffers.declaration);
    }
}
