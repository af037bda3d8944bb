#include "Runtime/GfxDevice/Services/InstancingLayout.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <new>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
bool NameIs(const char* name, const char* expected)
{
    return name != nullptr && std::strcmp(name, expected) == 0;
}

std::int32_t KindBytes(std::int32_t kind)
{
    return kind == InstancingLayout::kFloat    ? 4
           : kind == InstancingLayout::kVector ? 16
           : kind == InstancingLayout::kMatrix ? 64
                                               : 0;
}
} // namespace

namespace
{
constexpr std::int32_t kDrawCallInfoKind = 1;

const char* SpecialArrayName(std::int32_t id)
{
    static const char* const kNames[] = {"velta_ObjectToWorldArray", "velta_WorldToObjectArray",
                                         "velta_LODFadeArray", "velta_SpriteFlipArray",
                                         "velta_SpriteRendererColorArray"};
    static const std::int32_t kIds[] = {PropertyIdForName(kNames[0]), PropertyIdForName(kNames[1]),
                                        PropertyIdForName(kNames[2]), PropertyIdForName(kNames[3]),
                                        PropertyIdForName(kNames[4])};
    for (std::size_t i = 0; i < std::size(kIds); ++i)
        if (kIds[i] == id)
            return kNames[i];
    return "";
}
} // namespace

void DescribeInstancingStage(const GpuProgramParameters& parameters, InstancingStageLayout& stage)
{
    stage.constantBuffers.clear();
    stage.globalParameters.clear();
    for (const GpuProgramParameters::ValueParameter& value : parameters.GetGlobalValues().values)
        stage.globalParameters.push_back(value.nameId);
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        InstancingConstantBuffer described;
        described.isDrawCallInfo = buffer.kind == kDrawCallInfoKind;
        for (const GpuProgramParameters::ValueParameter& value : buffer.list.values)
            described.parameters.push_back({value.nameId, SpecialArrayName(value.nameId),
                                            value.arraySize, value.columns,
                                            (value.flags & 1u) != 0});
        stage.constantBuffers.push_back(std::move(described));
    }
}

void BuildInstancingLayout(Chromaform::SubProgram* const selected[InstancingLayout::kStageCount],
                           InstancingLayout& layout)
{
    InstancingStageLayout stages[InstancingLayout::kStageCount];
    const InstancingStageLayout* present[InstancingLayout::kStageCount] = {};
    for (int stage = 0; stage < InstancingLayout::kStageCount; ++stage)
        if (selected[stage] != nullptr && selected[stage]->GetParameters() != nullptr)
        {
            DescribeInstancingStage(*selected[stage]->GetParameters(), stages[stage]);
            present[stage] = &stages[stage];
        }
    layout.Build(present);
}

void InstancingLayout::Reset()
{
    m_MaxInstances = 0;
    m_HasObjectToWorld = m_HasWorldToObject = m_HasLODFade = false;
    m_HasSpriteFlip = m_HasSpriteColor = false;
    m_Defaults = nullptr;
    m_Properties.clear();
    m_PropertyCount = 0;
    m_BytesPerInstance = 0;
}

// Stable by id; a later duplicate of an id is dropped, so the first kind stays.
void InstancingLayout::SortAndMerge()
{
    std::stable_sort(m_Properties.begin(), m_Properties.end(),
                     [](const Property& a, const Property& b) { return a.id < b.id; });
    m_Properties.erase(std::unique(m_Properties.begin(), m_Properties.end(),
                                   [](const Property& a, const Property& b) { return a.id == b.id; }),
                       m_Properties.end());
}

void InstancingLayout::Build(const InstancingStageLayout* const stages[kStageCount])
{
    Reset();
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const InstancingConstantBuffer& buffer : stages[stage]->constantBuffers)
        {
            if (!buffer.isDrawCallInfo)
                continue;
            for (const InstancingParameter& parameter : buffer.parameters)
            {
                if (parameter.arrayLength <= 0)
                    continue;
                if (m_MaxInstances == 0 || m_MaxInstances > parameter.arrayLength)
                    m_MaxInstances = parameter.arrayLength;
                if (parameter.isMatrix)
                {
                    if (NameIs(parameter.name, "velta_ObjectToWorldArray"))
                        m_HasObjectToWorld = true;
                    else if (NameIs(parameter.name, "velta_WorldToObjectArray"))
                        m_HasWorldToObject = true;
                    else
                        m_Properties.push_back({parameter.propertyId, kMatrix});
                }
                else if (NameIs(parameter.name, "velta_LODFadeArray"))
                    m_HasLODFade = true;
                else if (NameIs(parameter.name, "velta_SpriteFlipArray"))
                    m_HasSpriteFlip = true;
                else if (NameIs(parameter.name, "velta_SpriteRendererColorArray"))
                    m_HasSpriteColor = true;
                else
                    m_Properties.push_back(
                        {parameter.propertyId, parameter.columnCount == 1 ? kFloat : kVector});
            }
        }
    }
    if (m_MaxInstances == 0)
    {
        m_Properties.clear();
        return;
    }
    SortAndMerge();
    m_PropertyCount = std::int32_t(m_Properties.size());
    for (const Property& property : m_Properties)
        m_BytesPerInstance += KindBytes(property.kind);
    const struct
    {
        bool flagged;
        std::int32_t bytes;
    } special[] = {{m_HasObjectToWorld, 64}, {m_HasWorldToObject, 64}, {m_HasLODFade, 4},
                   {m_HasSpriteFlip, 16},    {m_HasSpriteColor, 16}};
    for (const auto& array : special)
        if (array.flagged)
        {
            ++m_PropertyCount;
            m_BytesPerInstance += array.bytes;
        }

    // Everything else the pass uses: known, but not per instance.
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (std::int32_t id : stages[stage]->globalParameters)
            m_Properties.push_back({id, kNotPerInstance});
        for (const InstancingConstantBuffer& buffer : stages[stage]->constantBuffers)
            if (!buffer.isDrawCallInfo)
                for (const InstancingParameter& parameter : buffer.parameters)
                    m_Properties.push_back({parameter.propertyId, kNotPerInstance});
    }
    SortAndMerge();
}

std::int32_t InstancingLayout::KindOf(std::int32_t id) const
{
    auto found = std::lower_bound(m_Properties.begin(), m_Properties.end(), id,
                                  [](const Property& p, std::int32_t value) { return p.id < value; });
    return found != m_Properties.end() && found->id == id ? found->kind : -1;
}

bool InstancingLayout::IsPropertyBlockCompatible(const ShaderPropertySheet& block) const
{
    using Sheet = ShaderPropertySheet;
    if (block.GetSectionEnd(Sheet::kSectionBuffers) > block.GetSectionBegin(Sheet::kSectionTextures))
        return false;
    for (int section = Sheet::kSectionFloats; section <= Sheet::kSectionMatrices; ++section)
    {
        const auto kind = std::int32_t(section + 1);
        for (int property = block.GetSectionBegin(Sheet::Section(section));
             property < block.GetSectionEnd(Sheet::Section(section)); ++property)
        {
            const std::uint32_t elements =
                (block.GetDescriptor(property) >> Sheet::kCountShift) & Sheet::kCountMask;
            if (elements != 1)
                return false;
            const std::int32_t layoutKind = KindOf(block.GetNameId(property));
            if (layoutKind != -1 && layoutKind != kind)
                return false;
        }
    }
    return true;
}

ShaderPropertySheet* CreateTemporaryPropertySheet()
{
    using Sheet = ShaderPropertySheet;
    void* memory = LabelAllocate(sizeof(Sheet), alignof(Sheet), kMemTempJobAlloc,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) Sheet(kMemTempJobAlloc) : nullptr;
}

ShaderPropertySheet* InstancingLayout::CreateInstanceSheet(std::int32_t instanceCount) const
{
    using Sheet = ShaderPropertySheet;
    if (instanceCount <= 0)
        return nullptr;
    Sheet* sheet = CreateTemporaryPropertySheet();
    if (sheet == nullptr)
        return nullptr;
    sheet->ReserveProperties(std::size_t(m_PropertyCount));
    sheet->ReserveValueBytes(std::size_t(instanceCount) * std::size_t(m_BytesPerInstance));
    for (const Property& property : m_Properties)
        if (property.kind != kNotPerInstance)
            sheet->AddArrayProperty(property.id, Sheet::Section(property.kind - 1), instanceCount);
    const struct
    {
        bool flagged;
        const char* name;
        Sheet::Section section;
    } special[] = {{m_HasLODFade, "velta_LODFadeArray", Sheet::kSectionFloats},
                   {m_HasObjectToWorld, "velta_ObjectToWorldArray", Sheet::kSectionMatrices},
                   {m_HasWorldToObject, "velta_WorldToObjectArray", Sheet::kSectionMatrices},
                   {m_HasSpriteFlip, "velta_SpriteFlipArray", Sheet::kSectionVectors},
                   {m_HasSpriteColor, "velta_SpriteRendererColorArray", Sheet::kSectionVectors}};
    for (const auto& array : special)
        if (array.flagged)
            sheet->AddArrayProperty(PropertyIdForName(array.name), array.section, instanceCount);
    return sheet;
}

namespace
{
struct InstanceArrayNames
{
    std::int32_t lodFade = PropertyIdForName("velta_LODFadeArray");
    std::int32_t objectToWorld = PropertyIdForName("velta_ObjectToWorldArray");
    std::int32_t worldToObject = PropertyIdForName("velta_WorldToObjectArray");
    std::int32_t spriteColor = PropertyIdForName("velta_SpriteRendererColorArray");
    std::int32_t spriteFlip = PropertyIdForName("velta_SpriteFlipArray");
};

const InstanceArrayNames& ArrayNames()
{
    static const InstanceArrayNames names;
    return names;
}

// One array of the instance sheet: where its elements start and how large they are.
struct InstanceArray
{
    std::int32_t id;
    ShaderPropertySheet::Section section;
    std::uint8_t* elements;
    std::size_t elementSize;
};

const QueuedRenderNode& NodeOf(const RenderNodeQueue& queue, const InstancedBatchEntry& entry)
{
    return queue.GetNode(entry.nodeIndex);
}

void WriteInverses(std::uint8_t* out, const InstancedBatchEntry* entries, std::uint32_t count,
                   const RenderNodeQueue& queue)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Matrix4x4f inverse;
        NodeOf(queue, entries[i]).transform.worldMatrix.InvertAffine(inverse);
        std::memcpy(out + i * sizeof(Matrix4x4f), &inverse, sizeof(Matrix4x4f));
    }
}

// Each instance's value from its own block, at the place the first block keeps it; false when
// the first block lacks the property.
bool CopyFromBlocks(const InstanceArray& array, const InstancedBatchEntry* entries,
                    std::uint32_t count, const RenderNodeQueue& queue)
{
    const ShaderPropertySheet* firstBlock = NodeOf(queue, entries[0]).customProperties;
    if (firstBlock == nullptr)
        return false;
    const std::uint8_t* firstValue = firstBlock->FindValue(array.id, array.section, nullptr);
    if (firstValue == nullptr)
        return false;
    const std::size_t offset = std::size_t(firstValue - firstBlock->GetValueBytes());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ShaderPropertySheet* block = NodeOf(queue, entries[i]).customProperties;
        std::uint8_t* out = array.elements + i * array.elementSize;
        if (block != nullptr && offset + array.elementSize <= block->GetValueByteCount())
            std::memcpy(out, block->GetValueBytes() + offset, array.elementSize);
        else
            std::memset(out, 0, array.elementSize);
    }
    return true;
}

// Sprite nodes give their colour or flip factors; false when the first node is no sprite.
bool CopyFromSprites(const InstanceArray& array, bool color, const InstancedBatchEntry* entries,
                     std::uint32_t count, const RenderNodeQueue& queue)
{
    if (NodeOf(queue, entries[0]).spriteInstance == nullptr)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const QueuedRenderNode& node = NodeOf(queue, entries[i]);
        RenderNodeSpriteInstance sprite;
        if (node.spriteInstance != nullptr)
            node.spriteInstance(queue, entries[i].nodeIndex, sprite);
        float value[4];
        if (color)
            std::memcpy(value, sprite.color, sizeof(value));
        else
            InstancingSpriteFlip(sprite.flipX, sprite.flipY, value);
        std::memcpy(array.elements + i * array.elementSize, value, sizeof(value));
    }
    return true;
}

// Every instance gets the defaults' value, or zero.
void FillWithDefault(const InstanceArray& array, const ShaderPropertySheet* defaults,
                     std::uint32_t count)
{
    const std::uint8_t* value =
        defaults != nullptr ? defaults->FindValue(array.id, array.section, nullptr) : nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t* out = array.elements + i * array.elementSize;
        if (value != nullptr)
            std::memcpy(out, value, array.elementSize);
        else
            std::memset(out, 0, array.elementSize);
    }
}

// The sprites' own colour or flips, else each node's block value, else the default.
void WriteRendererValues(const InstanceArray& array, const InstancedBatchEntry* entries,
                         std::uint32_t count, const RenderNodeQueue& queue,
                         const ShaderPropertySheet* defaults)
{
    const InstanceArrayNames& names = ArrayNames();
    const bool spriteArray = (array.id == names.spriteColor || array.id == names.spriteFlip) &&
                             array.section == ShaderPropertySheet::kSectionVectors;
    if (spriteArray && CopyFromSprites(array, array.id == names.spriteColor, entries, count, queue))
        return;
    if (!CopyFromBlocks(array, entries, count, queue))
        FillWithDefault(array, defaults, count);
}
} // namespace

void InstancingLayout::FillInstanceData(ShaderPropertySheet& sheet, std::uint32_t first,
                                        const InstancedBatchEntry* entries, std::uint32_t count,
                                        const RenderNodeQueue& queue) const
{
    using Sheet = ShaderPropertySheet;
    if (count == 0 || entries == nullptr)
        return;
    const InstanceArrayNames& names = ArrayNames();
    bool inversesWritten = false;
    for (int section = Sheet::kSectionFloats; section <= Sheet::kSectionMatrices; ++section)
        for (int property = sheet.GetSectionBegin(Sheet::Section(section));
             property < sheet.GetSectionEnd(Sheet::Section(section)); ++property)
        {
            const std::uint32_t descriptor = sheet.GetDescriptor(property);
            const std::uint32_t elements = (descriptor >> Sheet::kCountShift) & Sheet::kCountMask;
            if (first + count > elements)
                continue;
            const auto elementSize = std::size_t(Sheet::ElementSize(Sheet::Section(section)));
            const InstanceArray array{
                sheet.GetNameId(property), Sheet::Section(section),
                sheet.GetValueBytesForWrite() + (descriptor & Sheet::kOffsetMask) +
                    first * elementSize,
                elementSize};
            if (array.id == names.lodFade)
            {
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    const float fade = InstancingLODFadeValue(NodeOf(queue, entries[i]).lodFade);
                    std::memcpy(array.elements + i * sizeof(float), &fade, sizeof(float));
                }
            }
            else if (array.id == names.objectToWorld)
            {
                for (std::uint32_t i = 0; i < count; ++i)
                    std::memcpy(array.elements + i * sizeof(Matrix4x4f),
                                &NodeOf(queue, entries[i]).transform.worldMatrix,
                                sizeof(Matrix4x4f));
                // The inverses' array follows in the same pass.
                const int next = property + 1;
                if (m_HasWorldToObject && next < sheet.GetSectionEnd(Sheet::kSectionMatrices) &&
                    sheet.GetNameId(next) == names.worldToObject)
                {
                    const std::uint32_t inverse = sheet.GetDescriptor(next);
                    if (first + count <= ((inverse >> Sheet::kCountShift) & Sheet::kCountMask))
                    {
                        WriteInverses(sheet.GetValueBytesForWrite() + (inverse & Sheet::kOffsetMask) +
                                          first * sizeof(Matrix4x4f),
                                      entries, count, queue);
                        inversesWritten = true;
                    }
                }
            }
            else if (array.id == names.worldToObject)
            {
                if (!inversesWritten)
                    WriteInverses(array.elements, entries, count, queue);
            }
            else
            {
                WriteRendererValues(array, entries, count, queue, m_Defaults);
            }
        }
}

float InstancingLODFadeValue(float fade)
{
    if (fade <= 0.0f)
        return -fade;
    return std::min(std::floor(16.0f * fade), 15.0f) / 16.0f;
}

void InstancingSpriteFlip(bool flipX, bool flipY, float out[4])
{
    out[0] = 1.0f - 2.0f * (flipX ? 1.0f : 0.0f);
    out[1] = 1.0f - 2.0f * (flipY ? 1.0f : 0.0f);
    out[2] = out[3] = 0.0f;
}

namespace
{
bool SameGeometry(const InstancedEntryKey& a, const InstancedEntryKey& b)
{
    if (a.mesh != b.mesh || a.subMesh != b.subMesh)
        return false;
    float squares = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float difference = a.geometryParameters[i] - b.geometryParameters[i];
        squares += difference * difference;
    }
    return squares <= 1e-10f;
}
} // namespace

void SplitInstancedBatch(const InstancedEntryKey* entries, std::uint32_t count,
                         std::uint32_t maxInstances, std::vector<InstancedCopyRun>& runs,
                         std::vector<InstancedDraw>& draws)
{
    runs.clear();
    draws.clear();
    if (count == 0 || maxInstances == 0)
        return;
    std::uint32_t setStart = 0; // the entry at element 0 of the current set of arrays
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const bool setFull = i > setStart && i - setStart == maxInstances;
        if (setFull)
            setStart = i;
        const std::uint32_t element = i - setStart;
        if (i == 0 || setFull || entries[i].blockLayout != entries[runs.back().firstEntry].blockLayout)
            runs.push_back({i, 0, element});
        ++runs.back().count;
        const InstancedDraw* last = draws.empty() ? nullptr : &draws.back();
        const bool meshChanged =
            last == nullptr || !SameGeometry(entries[i], entries[last->firstEntry]);
        if (meshChanged || setFull)
            draws.push_back({i, 0, element, meshChanged});
        ++draws.back().count;
    }
}
