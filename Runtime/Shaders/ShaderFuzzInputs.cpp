#include "Runtime/Shaders/ShaderFuzzInputs.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"

#include <cstring>

namespace
{
template <class ReadTransfer>
void ReadShader(Shader& shader, dynamic_array<std::uint8_t>& bytes, TransferFlags flags,
                void (Shader::*read)(ReadTransfer&))
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(flags, kMemBaseObject);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    (shader.*read)(transfer);
    transfer.GetCachedReader().EndRead();
}

// Every variant with a blob index finds its entry inside the kept program data and parses.
ShaderFuzzResult CheckVariants(Shader& shader)
{
    const SerializedShader* parsed = shader.GetParsedForm();
    const dynamic_array<std::uint8_t>& blob = shader.GetProgramBlob();
    if (parsed == nullptr)
        return ShaderFuzzResult::kBroken;
    bool whole = !blob.empty();
    for (const SerializedSubShader& subShader : parsed->m_SubShaders)
        for (const SerializedPass& pass : subShader.m_Passes)
            for (const SerializedProgram& program : pass.m_Programs)
                for (const SerializedSubProgram& subProgram : program.m_SubPrograms)
                {
                    if (subProgram.m_BlobIndex == SerializedSubProgram::kNoBlobEntry)
                        continue;
                    const std::uint8_t* entry = nullptr;
                    std::size_t length = 0;
                    if (!FindBlobEntry(blob.data(), blob.size(), subProgram.m_BlobIndex, &entry,
                                       &length))
                    {
                        whole = false;
                        continue;
                    }
                    if (entry < blob.data() || entry + length > blob.data() + blob.size())
                        return ShaderFuzzResult::kBroken;
                    if (ParseSubProgramBlob(entry, entry + length) == nullptr)
                        whole = false;
                }
    return whole ? ShaderFuzzResult::kRead : ShaderFuzzResult::kRefused;
}
} // namespace

ShaderFuzzResult ParseSubProgramBlobFuzzInput(const std::uint8_t* data, std::size_t size)
{
    // Parse from a copy of exactly the input's size, so that a read past it is caught.
    dynamic_array<std::uint8_t> copy(kMemTempAlloc);
    copy.Resize(size);
    if (size != 0)
        std::memcpy(copy.data(), data, size);
    const std::uint8_t* begin = copy.data();
    const auto record = ParseSubProgramBlob(begin, begin + size);
    if (record == nullptr)
        return ShaderFuzzResult::kRefused;
    if (record->m_ProgramCode.size() > size || record->m_GpuProgramType != static_cast<std::int32_t>(
                                                   PeekSubProgramBlobType(begin, begin + size)))
        return ShaderFuzzResult::kBroken;
    return ShaderFuzzResult::kRead;
}

ShaderFuzzResult ReadShaderAssetFuzzInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    ShaderFuzzResult result = ShaderFuzzResult::kRead;
    for (const TransferFlags flags : {TransferFlags(0), TransferFlags(kTransferSwapEndianess)})
    {
        Object* object =
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            return ShaderFuzzResult::kBroken;
        auto* shader = static_cast<Shader*>(object);
        if (flags == 0)
            ReadShader(*shader, bytes, flags, &Shader::TransferRead);
        else
            ReadShader(*shader, bytes, flags, &Shader::TransferReadSwapped);
        const ShaderFuzzResult checked = CheckVariants(*shader);
        DeleteObjectAndFree(object);
        if (checked == ShaderFuzzResult::kBroken)
            return checked;
        // The plain byte order decides the result; the swapped read only has to be safe.
        if (flags == 0)
            result = checked;
    }
    return result;
}
