#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"
#include "Runtime/Storage/Archive/Compression/IDecompressor.h"

#include <cstdio>

TypeRecord Shader::s_TypeRecord;

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ParsedForm(std::make_unique<SerializedShader>())
{
}

Shader::~Shader() = default;

Object* Shader::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<Shader>(label, mode);
}

const char* Shader::GetName() const
{
    return m_ShaderName.empty() ? NamedObject::GetName() : m_ShaderName.c_str();
}

void Shader::SetName(const char* name)
{
    m_ShaderName = name;
}

void Shader::PrepareOnLoadThread()
{
    m_NeedsBuild = true;
}

template <class TransferFunction>
void Shader::TransferProgramBlob(TransferFunction& transfer)
{
    // The compressed parts live only during the transfer; a write stores none.
    dynamic_array<std::uint32_t> platforms(kMemTempAlloc);
    dynamic_array<std::uint32_t> offsets(kMemTempAlloc);
    dynamic_array<std::uint32_t> compressedLengths(kMemTempAlloc);
    dynamic_array<std::uint32_t> decompressedLengths(kMemTempAlloc);
    dynamic_array<std::uint8_t> compressedBlob(kMemTempAlloc);
    transfer.Transfer(platforms, "platforms");
    transfer.Transfer(offsets, "offsets");
    transfer.Transfer(compressedLengths, "compressedLengths");
    transfer.Transfer(decompressedLengths, "decompressedLengths");
    transfer.Transfer(compressedBlob, "compressedBlob");
    transfer.Align();
    if constexpr (!TransferFunction::IsReading())
        return;
    if (platforms.empty())
        return;
    const std::uint32_t part = SelectBlobPlatform(platforms);
    if (part >= offsets.size() || part >= compressedLengths.size() ||
        part >= decompressedLengths.size())
        return;
    IDecompressor* decompressor = CreateDecompressor(kBlobCompressionLZ4, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    const std::size_t previousSize = m_ProgramBlob.size();
    const bool whole =
        DecompressBlobPart(*decompressor, compressedBlob, m_ProgramBlob, decompressedLengths[part],
                           compressedLengths[part], offsets[part]);
    DeleteDecompressor(decompressor, kMemTempAlloc);
    if (!whole && m_ProgramBlob.size() != previousSize)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Shader '%s': program data part %u decoded to %zu of its %u bytes; "
                      "variants past them are not created",
                      GetName(), part, m_ProgramBlob.size(), decompressedLengths[part]);
        ErrorString(static_cast<const char*>(message));
    }
}

template <class TransferFunction>
void Shader::TransferBody(TransferFunction& transfer)
{
    // After the runtime form was built the parsed form is gone: a read brings a new one, a
    // write stores an empty one.
    SerializedShader emptyForm;
    if (m_ParsedForm == nullptr && TransferFunction::IsReading())
        m_ParsedForm = std::make_unique<SerializedShader>();
    SerializedShader& parsedForm = m_ParsedForm != nullptr ? *m_ParsedForm : emptyForm;
    transfer.Transfer(parsedForm, "m_ParsedForm");
    TransferProgramBlob(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    bool baked = TransferFunction::IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if constexpr (TransferFunction::IsReading())
        m_ShaderIsBaked = baked;
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_EXCEPT_REMAP(Shader, NamedObject, TransferBody)

// Only the dependencies hold references.
void Shader::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

void RegisterShaderClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    registry->Register(DescribeClass<Shader>(&NamedObject::s_TypeRecord, &Shader::Produce, "Shader",
                                             Shader::kPersistentTypeId));
    RegisterScriptMapperClass();
    ComputeShader::RegisterType();
    ShaderVariantCollection::RegisterClass();
    Material::RegisterClass();
}
