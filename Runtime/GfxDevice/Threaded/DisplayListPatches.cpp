#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kElementSizes[kDisplayListPatchKindCount] = {4, 16, 64, 12, 4};
constexpr std::uint32_t kTextureEnvironmentSize = 20;
static_assert(sizeof(TextureEnvironment) == kTextureEnvironmentSize);

// The built-in kind of a name (1 vector, 2 matrix, 3 texture environment), or 0.
std::uint32_t BuiltinKind(std::int32_t name)
{
    return name == -1 ? 0u : static_cast<std::uint32_t>(name) >> 30;
}

std::uint32_t BuiltinIndex(std::int32_t name)
{
    return static_cast<std::uint32_t>(name) & 0x3FFFFFFFu;
}

// The built-in table of a kind and its element count.
const std::uint8_t* BuiltinTable(const BuiltinShaderParamValues& builtins, std::uint32_t kind,
                                 std::uint32_t& count)
{
    switch (kind)
    {
    case 1:
        count = kShaderVecCount;
        return reinterpret_cast<const std::uint8_t*>(&builtins.GetVectorParam(0));
    case 2:
        count = kShaderMatCount;
        return reinterpret_cast<const std::uint8_t*>(&builtins.GetMatrixParam(0));
    case 3:
        count = kShaderTexEnvCount;
        return reinterpret_cast<const std::uint8_t*>(&builtins.GetTexEnvParam(0));
    default:
        count = 0;
        return nullptr;
    }
}

// The sheet's elements of a patch that recorded a value offset, bounded by the value bytes.
const std::uint8_t* SheetValuesAt(const ShaderPropertySheet& sheet, std::int32_t offset,
                                  std::uint32_t elementSize, std::uint32_t& available)
{
    const std::size_t size = sheet.GetValueByteCount();
    if (static_cast<std::size_t>(offset) >= size)
    {
        available = 0;
        return nullptr;
    }
    available = std::min<std::uint32_t>(
        available, static_cast<std::uint32_t>((size - std::size_t(offset)) / elementSize));
    return sheet.GetValueBytes() + offset;
}

void FillFrom(std::uint32_t written, std::uint32_t wanted, std::uint32_t elementSize,
              std::uint8_t* destination, const void* element)
{
    for (std::uint32_t i = written; i < wanted; ++i)
    {
        if (element != nullptr)
            std::memcpy(destination + i * elementSize, element, elementSize);
        else
            std::memset(destination + i * elementSize, 0, elementSize);
    }
}

std::uint32_t WantedElements(int kind, const DisplayListPatch& patch)
{
    return kind <= kDisplayListPatchMatrix ? std::max<std::uint32_t>(patch.wantedCount, 1) : 1;
}
} // namespace

std::uint32_t DisplayListPatchElementSize(int kind)
{
    return kind >= 0 && kind < kDisplayListPatchKindCount ? kElementSizes[kind] : 0;
}

DisplayListPatches::DisplayListPatches()
{
    for (dynamic_array<DisplayListPatch>& patches : m_Patches)
        patches = dynamic_array<DisplayListPatch>(kMemDynamicArray);
}

void DisplayListPatches::Add(int kind, const DisplayListPatch& patch)
{
    m_Patches[kind].PushBack(patch);
    m_Totals[kind] += WantedElements(kind, patch);
}

void DisplayListPatches::Clear()
{
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
    {
        m_Patches[kind].Resize(0);
        m_Totals[kind] = 0;
    }
}

void DisplayListPatches::CopyFrom(const DisplayListPatches& source)
{
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
    {
        m_Patches[kind] = source.m_Patches[kind];
        m_Totals[kind] = source.m_Totals[kind];
    }
}

bool DisplayListPatches::Empty() const
{
    for (const dynamic_array<DisplayListPatch>& patches : m_Patches)
        if (!patches.empty())
            return false;
    return true;
}

std::uint32_t DisplayListPatches::ValueBytes(int kind) const
{
    return static_cast<std::uint32_t>(m_Totals[kind]) * kElementSizes[kind];
}

std::uint64_t DisplayListPatches::PatchedExtent() const
{
    std::uint64_t extent = 0;
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
        for (const DisplayListPatch& patch : m_Patches[kind])
            extent = std::max<std::uint64_t>(
                extent, patch.dataOffset + std::uint64_t(WantedElements(kind, patch)) * kElementSizes[kind]);
    return extent;
}

void DisplayListPatches::FetchInto(int kind, const DisplayListPatch& patch,
                                   std::uint8_t* destination, const ShaderPropertySheet* sheet,
                                   const BuiltinShaderParamValues& builtins) const
{
    switch (kind)
    {
    case kDisplayListPatchFloat:
        FetchFloatPatchValue(patch, destination, builtins, sheet);
        break;
    case kDisplayListPatchVector:
        FetchVectorPatchValue(patch, destination, builtins, sheet);
        break;
    case kDisplayListPatchMatrix:
        FetchMatrixPatchValue(patch, destination, builtins, sheet);
        break;
    case kDisplayListPatchTexture:
        FetchTexturePatchValue(patch, destination, builtins, sheet);
        break;
    default:
        FetchBufferPatchValue(patch, destination, sheet);
        break;
    }
}

void DisplayListPatches::WriteValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* sheet,
                                     const BuiltinShaderParamValues& builtins) const
{
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
    {
        if (m_Patches[kind].empty())
            continue;
        auto* out = static_cast<std::uint8_t*>(stream.GetWriteDataPointer(ValueBytes(kind), 4));
        for (const DisplayListPatch& patch : m_Patches[kind])
        {
            FetchInto(kind, patch, out, sheet, builtins);
            out += WantedElements(kind, patch) * kElementSizes[kind];
        }
    }
}

void DisplayListPatches::ApplyFromSheet(std::uint8_t* bytes, const ShaderPropertySheet* sheet,
                                        const BuiltinShaderParamValues& builtins) const
{
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
        for (const DisplayListPatch& patch : m_Patches[kind])
            FetchInto(kind, patch, bytes + patch.dataOffset, sheet, builtins);
}

void DisplayListPatches::ApplyFromStream(std::uint8_t* bytes, ThreadedStreamBuffer& stream) const
{
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
    {
        if (m_Patches[kind].empty())
            continue;
        const auto* in = static_cast<const std::uint8_t*>(stream.GetReadDataPointer(ValueBytes(kind), 4));
        if (in == nullptr)
            return; // a stream that ran out: the list plays with the values it holds
        for (const DisplayListPatch& patch : m_Patches[kind])
        {
            const std::uint32_t size = WantedElements(kind, patch) * kElementSizes[kind];
            std::memcpy(bytes + patch.dataOffset, in, size);
            in += size;
        }
    }
}

std::uint32_t FetchPatchValues(const DisplayListPatch& patch, std::uint8_t* destination, int kind,
                               std::uint32_t elementSize, const BuiltinShaderParamValues& builtins,
                               const ShaderPropertySheet* sheet)
{
    const std::uint32_t wanted = std::max<std::uint32_t>(patch.wantedCount, 1);
    const std::uint8_t* source = nullptr;
    std::uint32_t available = 0;
    if (const std::uint32_t builtinKind = BuiltinKind(patch.name); builtinKind != 0)
    {
        std::uint32_t tableCount = 0;
        const std::uint8_t* table = BuiltinTable(builtins, builtinKind, tableCount);
        const std::uint32_t index = BuiltinIndex(patch.name);
        // A built-in of another kind than the patch's, or past its table, gives nothing.
        if (table != nullptr && builtinKind == std::uint32_t(kind) && index < tableCount)
        {
            source = table + std::size_t(index) * elementSize;
            available = tableCount - index;
        }
    }
    else if (sheet != nullptr && patch.valueOffset >= 0)
    {
        available = patch.availableCount;
        source = SheetValuesAt(*sheet, patch.valueOffset, elementSize, available);
    }
    else if (sheet != nullptr)
    {
        int count = 0;
        source = sheet->FindValue(patch.name, static_cast<ShaderPropertySheet::Section>(kind), &count);
        available = source != nullptr ? std::uint32_t(count) : 0;
    }
    const std::uint32_t written = source != nullptr ? std::min(available, wanted) : 0;
    if (written != 0)
        std::memcpy(destination, source, std::size_t(written) * elementSize);
    return written;
}

void FetchFloatPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                          const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* sheet)
{
    const std::uint32_t written = FetchPatchValues(patch, destination, 0, 4, builtins, sheet);
    FillFrom(written, std::max<std::uint32_t>(patch.wantedCount, 1), 4, destination, nullptr);
}

void FetchVectorPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                           const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* sheet)
{
    const std::uint32_t written = FetchPatchValues(patch, destination, 1, 16, builtins, sheet);
    FillFrom(written, std::max<std::uint32_t>(patch.wantedCount, 1), 16, destination, nullptr);
}

void FetchMatrixPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                           const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* sheet)
{
    const std::uint32_t written = FetchPatchValues(patch, destination, 2, 64, builtins, sheet);
    FillFrom(written, std::max<std::uint32_t>(patch.wantedCount, 1), 64, destination,
             &Matrix4x4f::identity);
}

void FetchTexturePatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                            const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* sheet)
{
    const TextureEnvironment* environment = nullptr;
    if (BuiltinKind(patch.name) != 0)
    {
        if (BuiltinKind(patch.name) == 3 && BuiltinIndex(patch.name) < std::uint32_t(kShaderTexEnvCount))
            environment = &builtins.GetTexEnvParam(int(BuiltinIndex(patch.name)));
    }
    else if (sheet != nullptr && patch.valueOffset >= 0 &&
             std::size_t(patch.valueOffset) + kTextureEnvironmentSize <= sheet->GetValueByteCount())
    {
        environment = reinterpret_cast<const TextureEnvironment*>(sheet->GetValueBytes() +
                                                                   patch.valueOffset);
    }
    std::int32_t binding[3] = {};
    if (environment != nullptr)
    {
        TextureEnvironment value;
        std::memcpy(&value, environment, sizeof value);
        binding[0] = patch.bindingWord;
        binding[1] = static_cast<std::int16_t>(patch.bindingExtra);
        binding[2] = static_cast<std::int32_t>(
            value.textureID != 0 ? value.textureID : GetDefaultTextureIdForDimension(value.dimension));
    }
    std::memcpy(destination, binding, sizeof binding);
}

void FetchBufferPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                           const ShaderPropertySheet* sheet)
{
    std::uint32_t value = 0;
    if (sheet != nullptr)
    {
        const int offset =
            patch.valueOffset >= 0 ? patch.valueOffset : sheet->FindBufferValueOffset(patch.name);
        value = offset >= 0 ? sheet->ReadValueWord(offset) : 0;
    }
    std::memcpy(destination, &value, sizeof value);
}
