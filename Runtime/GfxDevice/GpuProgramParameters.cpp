#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <tuple>

namespace
{
constexpr std::uint32_t kGroupElementSizes[3] = {4, 16, 64};
constexpr ShaderPropertySheet::Section kGroupSections[3] = {ShaderPropertySheet::kSectionFloats,
                                                            ShaderPropertySheet::kSectionVectors,
                                                            ShaderPropertySheet::kSectionMatrices};
constexpr std::uint32_t kTextureEntrySize = 12;

void InsertUsedName(std::int32_t nameId, std::vector<std::int32_t>* usedNames)
{
    if (usedNames == nullptr || nameId == -1 || FastPropertyName::IsBuiltinPropertyId(nameId))
        return;
    const auto position = std::lower_bound(usedNames->begin(), usedNames->end(), nameId);
    if (position == usedNames->end() || *position != nameId)
        usedNames->insert(position, nameId);
}

void AppendBytes(dynamic_array<std::uint8_t>& stream, const void* bytes, std::size_t count)
{
    const std::size_t offset = stream.size();
    stream.Resize(offset + count);
    if (count != 0)
        std::memcpy(stream.data() + offset, bytes, count);
}

void AppendWord(dynamic_array<std::uint8_t>& stream, std::uint32_t word)
{
    AppendBytes(stream, &word, 4);
}

void AppendZeros(dynamic_array<std::uint8_t>& stream, std::size_t count)
{
    stream.ResizeFill(stream.size() + count, 0);
}

// Where a value's elements come from: a pointer and how many elements it holds.
struct ValueSource
{
    const std::uint8_t* data = nullptr;
    int count = 0;
    bool fromMaterial = false;
};

ValueSource BuiltinValue(std::int32_t nameId, int group, const BuiltinShaderParamValues* builtins)
{
    if (builtins == nullptr || !FastPropertyName::IsBuiltinPropertyId(nameId))
        return {};
    const auto bits = static_cast<std::uint32_t>(nameId);
    const int index = static_cast<int>(bits & 0x3FFFFFFFu);
    if (group == 1 && (bits & 0xC0000000u) == kBuiltinVectorParamIdBit && index < kShaderVecCount)
        return {reinterpret_cast<const std::uint8_t*>(builtins->GetVectorParam(index).GetPtr()),
                kShaderVecCount - index};
    if (group == 2 && (bits & 0xC0000000u) == kBuiltinMatrixParamIdBit && index < kShaderMatCount)
        return {reinterpret_cast<const std::uint8_t*>(builtins->GetMatrixParam(index).GetPtr()),
                kShaderMatCount - index};
    return {};
}

ValueSource SheetValue(const ShaderPropertySheet* sheet, std::int32_t nameId, int group)
{
    if (sheet == nullptr)
        return {};
    ValueSource source;
    source.data = sheet->FindValue(nameId, kGroupSections[group], &source.count);
    return source.data != nullptr ? source : ValueSource{};
}

const TextureEnvironment* BuiltinTexEnv(std::int32_t nameId, const BuiltinShaderParamValues* builtins)
{
    const auto bits = static_cast<std::uint32_t>(nameId);
    if (builtins == nullptr || nameId == -1 || (bits & 0xC0000000u) != kBuiltinTexEnvParamIdBits ||
        (bits & 0x3FFFFFFFu) >= static_cast<std::uint32_t>(kShaderTexEnvCount))
        return nullptr;
    return &builtins->GetTexEnvParam(static_cast<int>(bits & 0x3FFFFFFFu));
}

// The texture a sheet gives a property that wants the dimension: its own when it fits, else
// the built-in default its declaration names when that fits, else none.
const TextureEnvironment* FittingSheetTexture(const ShaderPropertySheet* sheet, std::int32_t nameId,
                                              TextureDimension dimension,
                                              const BuiltinShaderParamValues* builtins)
{
    const TextureEnvironment* record = sheet != nullptr ? sheet->FindTexture(nameId) : nullptr;
    if (record == nullptr)
        return nullptr;
    if (record->Accepts(dimension))
        return record;
    const TextureEnvironment* fallback = BuiltinTexEnv(record->word4, builtins);
    return fallback != nullptr && fallback->Accepts(dimension) ? fallback : nullptr;
}

// The texture a parameter takes: a built-in one by its tagged id, else the first sheet's that
// fits; null when none fits.
const TextureEnvironment* LookupTexture(const GpuProgramParameters::TextureParameter& texture,
                                        const ShaderPropertySheet* material,
                                        const ShaderPropertySheet* global,
                                        const BuiltinShaderParamValues* builtins)
{
    if (const TextureEnvironment* builtin = BuiltinTexEnv(texture.nameId, builtins))
        return builtin->Accepts(texture.dimension) ? builtin : nullptr;
    if (const TextureEnvironment* own =
            FittingSheetTexture(material, texture.nameId, texture.dimension, builtins))
        return own;
    return FittingSheetTexture(global, texture.nameId, texture.dimension, builtins);
}

void AppendTextureEntry(dynamic_array<std::uint8_t>& stream,
                        const GpuProgramParameters::TextureParameter& parameter, TextureID texture,
                        TextureDimension dimension)
{
    GpuProgramParameters::TextureEntry entry{texture, static_cast<std::int16_t>(parameter.index),
                                             static_cast<std::int16_t>(parameter.samplerIndex),
                                             dimension};
    static_assert(sizeof(entry) == kTextureEntrySize);
    AppendBytes(stream, &entry, sizeof(entry));
}

// The lookup chain of one stream: material sheet, global sheet, built-in values, defaults.
struct StreamSources
{
    const ShaderPropertySheet* material;
    const ShaderPropertySheet* global;
    const BuiltinShaderParamValues* builtins;
    bool useDefaults;
    std::vector<GpuProgramParameters::ValuePatch>* patches;
};

ValueSource FindValueSource(const StreamSources& sources, std::int32_t nameId, int group)
{
    ValueSource source = SheetValue(sources.material, nameId, group);
    if (source.data != nullptr)
    {
        source.fromMaterial = true;
        return source;
    }
    source = SheetValue(sources.global, nameId, group);
    if (source.data == nullptr)
        source = BuiltinValue(nameId, group, sources.builtins);
    return source;
}

void WriteValueList(const GpuProgramParameters::ValueList& list, const StreamSources& sources,
                    dynamic_array<std::uint8_t>& stream)
{
    const std::uint32_t groupEnds[3] = {list.scalarCount, list.scalarCount + list.vectorCount,
                                        static_cast<std::uint32_t>(list.values.size())};
    std::uint32_t begin = 0;
    for (int group = 0; group < 3; ++group)
    {
        const std::uint32_t elementSize = kGroupElementSizes[group];
        for (std::uint32_t i = begin; i < groupEnds[group] && i < list.values.size(); ++i)
        {
            const GpuProgramParameters::ValueParameter& value = list.values[i];
            const int wanted = std::max(1, value.arraySize);
            ValueSource source = FindValueSource(sources, value.nameId, group);
            if (source.data == nullptr && !sources.useDefaults)
                continue;
            const int count = source.data != nullptr ? std::min(source.count, wanted) : wanted;
            AppendWord(stream, static_cast<std::uint32_t>(count) << 16 | (i & 0xFFFF));
            const auto dataOffset = static_cast<std::uint32_t>(stream.size());
            if (source.data != nullptr)
                AppendBytes(stream, source.data, static_cast<std::size_t>(count) * elementSize);
            else
                AppendZeros(stream, static_cast<std::size_t>(count) * elementSize);
            if (sources.patches != nullptr && !source.fromMaterial)
                sources.patches->push_back({dataOffset, value.nameId, count, group});
        }
        begin = groupEnds[group];
    }
    AppendWord(stream, GpuProgramParameters::kListEnd);
}

void PatchWord(dynamic_array<std::uint8_t>& stream, std::size_t offset, std::uint32_t word)
{
    std::memcpy(stream.data() + offset, &word, 4);
}
} // namespace

GpuProgramParameters::GpuProgramParameters() = default;

GpuProgramParameters& GpuProgramParameters::Create(std::unique_ptr<GpuProgramParameters>& owner)
{
    owner = std::make_unique<GpuProgramParameters>();
    return *owner;
}

int GpuProgramParameters::AddConstantBuffer(std::int32_t nameId, std::int32_t size,
                                            std::int32_t kind)
{
    ConstantBuffer buffer;
    buffer.nameId = nameId;
    buffer.size = size;
    buffer.kind = kind;
    m_ConstantBuffers.push_back(std::move(buffer));
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

GpuProgramParameters::ValueList* GpuProgramParameters::ListFor(int constantBuffer)
{
    if (constantBuffer < 0)
        return &m_GlobalValues;
    if (static_cast<std::size_t>(constantBuffer) >= m_ConstantBuffers.size())
        return nullptr;
    return &m_ConstantBuffers[constantBuffer].list;
}

void GpuProgramParameters::AddValue(int constantBuffer, const ValueParameter& value,
                                    std::vector<std::int32_t>* usedNames)
{
    ValueList* list = ListFor(constantBuffer);
    if (list == nullptr)
        return;
    list->values.PushBack(value);
    InsertUsedName(value.nameId, usedNames);
}

void GpuProgramParameters::AddVectorParam(const char* name, std::int32_t index,
                                          std::int32_t arraySize, std::int32_t type,
                                          std::uint8_t columns, int constantBuffer,
                                          std::vector<std::int32_t>* usedNames)
{
    AddValue(constantBuffer, {PropertyIdForName(name), index, arraySize, type, 1, columns, 0},
             usedNames);
}

void GpuProgramParameters::AddMatrixParam(const char* name, std::int32_t index,
                                          std::int32_t arraySize, std::int32_t type,
                                          std::uint8_t rows, std::uint8_t columns,
                                          int constantBuffer, std::uint8_t flags,
                                          std::vector<std::int32_t>* usedNames)
{
    int objectMatrix = -1;
    if (FindBuiltinObjectMatrixParam(name, &objectMatrix))
    {
        BuiltinMatrixBinding& binding = m_BuiltinMatrices[objectMatrix];
        binding.index = index;
        binding.rows = rows;
        binding.columns = columns;
        binding.constantBufferId = 0;
        if (constantBuffer >= 0 &&
            static_cast<std::size_t>(constantBuffer) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& buffer = m_ConstantBuffers[constantBuffer];
            binding.constantBufferId = buffer.nameId | (buffer.size << 16);
        }
        binding.flag = (flags & 2u) != 0 ? 1 : 0;
        if (objectMatrix == kShaderInstanceMatObjectToWorld ||
            objectMatrix == kShaderInstanceMatWorldToObject)
            return;
    }
    AddValue(constantBuffer,
             {PropertyIdForName(name), index, arraySize, type, rows, columns, flags}, usedNames);
}

void GpuProgramParameters::AddMatrixParamDefault(const char* name, std::int32_t index,
                                                 std::int32_t arraySize, std::int32_t type,
                                                 std::uint8_t rows, std::uint8_t columns,
                                                 int constantBuffer,
                                                 std::vector<std::int32_t>* usedNames)
{
    AddMatrixParam(name, index, arraySize, type, rows, columns, constantBuffer, 1, usedNames);
}

void GpuProgramParameters::AddTextureParam(const char* name, std::int32_t index,
                                           std::int32_t samplerIndex, TextureDimension dimension,
                                           std::vector<std::int32_t>* usedNames)
{
    const std::int32_t nameId = PropertyIdForName(name);
    m_Textures.push_back({nameId, index, samplerIndex, dimension});
    InsertUsedName(nameId, usedNames);
}

void GpuProgramParameters::AddBufferParam(const char* name, std::int32_t index, std::int32_t size,
                                          std::vector<std::int32_t>* usedNames)
{
    const std::int32_t nameId = PropertyIdForName(name);
    m_Buffers.push_back({nameId, index, size});
    InsertUsedName(nameId, usedNames);
}

void GpuProgramParameters::AddUAVParam(const char* name, std::int32_t index,
                                       std::int32_t originalIndex, std::int32_t bindPoint,
                                       std::vector<std::int32_t>* usedNames)
{
    const std::int32_t nameId = PropertyIdForName(name);
    m_UAVs.PushBack({nameId, index, originalIndex, bindPoint});
    InsertUsedName(nameId, usedNames);
}

void GpuProgramParameters::SortAndCountValues(ValueList& list)
{
    std::stable_sort(list.values.begin(), list.values.end(),
                     [](const ValueParameter& a, const ValueParameter& b)
                     {
                         return std::make_tuple(a.rows, a.columns, a.flags & 1) <
                                std::make_tuple(b.rows, b.columns, b.flags & 1);
                     });
    std::uint32_t scalars = 0;
    std::uint32_t vectors = 0;
    const auto total = static_cast<std::uint32_t>(list.values.size());
    while (scalars < total && list.values[scalars].columns == 1)
        ++scalars;
    while (scalars + vectors < total && (list.values[scalars + vectors].flags & 1) == 0)
        ++vectors;
    // The render thread may read the counts of a layout another thread sorted.
    std::atomic_thread_fence(std::memory_order_release);
    list.scalarCount = scalars;
    list.vectorCount = vectors;
    list.matrixCount = total - scalars - vectors;
    std::atomic_thread_fence(std::memory_order_release);
}

std::uint32_t GpuProgramParameters::ComputeValueStreamSize()
{
    const auto listSize = [](ValueList& list)
    {
        SortAndCountValues(list);
        std::uint32_t size = 4;
        for (std::uint32_t i = 0; i < list.values.size(); ++i)
        {
            const int group = i < list.scalarCount                      ? 0
                              : i < list.scalarCount + list.vectorCount ? 1
                                                                        : 2;
            size += 4 + static_cast<std::uint32_t>(std::max(1, list.values[i].arraySize)) *
                            kGroupElementSizes[group];
        }
        return size;
    };
    std::uint32_t size = listSize(m_GlobalValues);
    for (ConstantBuffer& buffer : m_ConstantBuffers)
        size += buffer.kind == kConstantBufferFromBuffer ? 4 : listSize(buffer.list);
    size += kTextureEntrySize * static_cast<std::uint32_t>(m_Textures.size());
    size += 20 * static_cast<std::uint32_t>(m_UAVs.size());
    size += 8;
    m_ValueStreamSize = size;
    return size;
}

std::uint32_t GpuProgramParameters::PrepareValues(const ShaderPropertySheet& sheet,
                                                  const BuiltinShaderParamValues* builtins,
                                                  dynamic_array<std::uint8_t>& stream) const
{
    const std::size_t start = stream.size();
    const StreamSources sources{&sheet, nullptr, builtins, false, nullptr};
    WriteValueList(m_GlobalValues, sources, stream);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        if (buffer.kind == kConstantBufferFromBuffer)
            AppendWord(stream, kListEnd);
        else
            WriteValueList(buffer.list, sources, stream);
    }
    const std::size_t countOffset = stream.size();
    AppendWord(stream, 0);
    std::uint32_t textureCount = 0;
    for (const TextureParameter& texture : m_Textures)
    {
        const TextureEnvironment* texEnv = LookupTexture(texture, &sheet, nullptr, builtins);
        if (texEnv == nullptr)
            continue;
        AppendTextureEntry(stream, texture, texEnv->textureID, texEnv->dimension);
        ++textureCount;
    }
    PatchWord(stream, countOffset, textureCount);
    for (std::uint32_t i = 0; i < m_UAVs.size(); ++i)
    {
        const int offset = sheet.FindBufferValueOffset(m_UAVs[i].nameId);
        if (offset == -1)
            continue;
        AppendWord(stream, i);
        AppendWord(stream, sheet.ReadValueWord(offset));
    }
    AppendWord(stream, kStreamEnd);
    return static_cast<std::uint32_t>(stream.size() - start);
}

std::uint32_t GpuProgramParameters::PrepareValuesWithDefaults(
    const ShaderPropertySheet* material, const ShaderPropertySheet* global,
    const BuiltinShaderParamValues* builtins, dynamic_array<std::uint8_t>& stream,
    std::vector<ValuePatch>* patches, bool* lateBinding) const
{
    if (lateBinding != nullptr)
        *lateBinding = false;
    const std::size_t start = stream.size();
    stream.Reserve(start + m_ValueStreamSize);
    const StreamSources sources{material, global, builtins, true, patches};
    WriteValueList(m_GlobalValues, sources, stream);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        if (buffer.kind == kConstantBufferFromBuffer)
            AppendWord(stream, kListEnd);
        else
            WriteValueList(buffer.list, sources, stream);
    }
    const std::size_t countOffset = stream.size();
    AppendWord(stream, 0);
    std::uint32_t textureCount = 0;
    for (const TextureParameter& texture : m_Textures)
    {
        if (const TextureEnvironment* texEnv = LookupTexture(texture, material, global, builtins))
        {
            AppendTextureEntry(stream, texture, texEnv->textureID, texEnv->dimension);
        }
        else
        {
            if (lateBinding != nullptr)
                *lateBinding = true;
            AppendTextureEntry(stream, texture, GetDefaultTextureIdForDimension(texture.dimension),
                               texture.dimension);
        }
        ++textureCount;
    }
    PatchWord(stream, countOffset, textureCount);
    for (std::uint32_t i = 0; i < m_UAVs.size(); ++i)
    {
        const ShaderPropertySheet* sheet = material;
        int offset = sheet != nullptr ? sheet->FindBufferValueOffset(m_UAVs[i].nameId) : -1;
        if (offset == -1 && global != nullptr)
        {
            sheet = global;
            offset = global->FindBufferValueOffset(m_UAVs[i].nameId);
        }
        if (offset == -1)
            continue;
        AppendWord(stream, i);
        AppendWord(stream, sheet->ReadValueWord(offset));
    }
    AppendWord(stream, kStreamEnd);
    return static_cast<std::uint32_t>(stream.size() - start);
}

std::size_t GpuProgramParameters::ValueListSectionSize(const ValueList& list,
                                                      const std::uint8_t* stream,
                                                      std::size_t size)
{
    std::size_t position = 0;
    while (position + 4 <= size)
    {
        std::uint32_t header = 0;
        std::memcpy(&header, stream + position, 4);
        position += 4;
        const std::uint32_t index = header & 0xFFFF;
        if (index == kListEnd)
            return position;
        if (index >= list.values.size())
            return 0;
        const int group = index < list.scalarCount                      ? 0
                          : index < list.scalarCount + list.vectorCount ? 1
                                                                        : 2;
        const std::size_t bytes = std::size_t(header >> 16) * kGroupElementSizes[group];
        if (bytes > size - position)
            return 0;
        position += bytes;
    }
    return 0;
}

void GpuProgramParameters::RefreshPatches(const std::vector<ValuePatch>& patches,
                                          const ShaderPropertySheet* global,
                                          const BuiltinShaderParamValues* builtins,
                                          std::uint8_t* stream)
{
    const StreamSources sources{nullptr, global, builtins, true, nullptr};
    for (const ValuePatch& patch : patches)
    {
        const std::uint32_t elementSize = kGroupElementSizes[patch.group];
        const ValueSource source = FindValueSource(sources, patch.nameId, patch.group);
        const std::size_t found =
            source.data != nullptr
                ? static_cast<std::size_t>(std::min(source.count, patch.elementCount))
                : 0;
        std::uint8_t* destination = stream + patch.streamOffset;
        if (found != 0)
            std::memcpy(destination, source.data, found * elementSize);
        const std::size_t total = static_cast<std::size_t>(patch.elementCount) * elementSize;
        std::memset(destination + found * elementSize, 0, total - found * elementSize);
    }
}

const std::uint8_t* ReadTextureBindings(const std::uint8_t* position, std::size_t size,
                                        GfxDevice& device, ShaderStage stage)
{
    if (size < 4)
        return nullptr;
    std::uint32_t count = 0;
    std::memcpy(&count, position, 4);
    if (count > (size - 4) / kTextureEntrySize)
        return nullptr;
    return ReadTextureBindings(position, device, stage);
}

const std::uint8_t* ReadTextureBindings(const std::uint8_t* position, GfxDevice& device,
                                        ShaderStage stage)
{
    std::uint32_t count = 0;
    std::memcpy(&count, position, 4);
    position += 4;
    constexpr std::uint32_t kBatch = 16;
    GfxTextureBinding bindings[kBatch];
    std::uint32_t done = 0;
    while (done < count)
    {
        const std::uint32_t batch = std::min(kBatch, count - done);
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            GpuProgramParameters::TextureEntry entry;
            std::memcpy(&entry, position, sizeof(entry));
            position += sizeof(entry);
            bindings[i] = {entry.index, entry.samplerIndex, entry.texture, entry.dimension};
        }
        device.BindTextures(stage, static_cast<int>(batch), bindings);
        done += batch;
    }
    return position;
}
