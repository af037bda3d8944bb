#include "tests/Runtime/Storage/SerializedFile/SerializedFileTestSupport.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"

#include <memory>

TypeRecord SerializedFileTestObject::s_TypeRecord;
TypeRecord SerializedFileTestComponent::s_TypeRecord;

template <class TransferFunction>
void SerializedFileTestObject::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Scale, "m_Scale");
}

template <class TransferFunction>
void SerializedFileTestComponent::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Label, "m_Label");
    transfer.Align();
    transfer.Transfer(m_Target, "m_Target");
}

DEFINE_FIELD_TRANSFERS(SerializedFileTestObject, Object, TransferFields)
DEFINE_FIELD_TRANSFERS(SerializedFileTestComponent, Velta::Component, TransferFields)

namespace
{
void RegisterTestClass(TypeRecord& record, const TypeRecord* base, ObjectFactoryFunction factory,
                       const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(DescribeClass(record, base, factory, name, id));
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}
} // namespace

std::vector<std::uint8_t> AssembleFile(std::uint32_t version, bool bigEndian,
                                       const std::vector<std::uint8_t>& metadata,
                                       const std::vector<std::uint8_t>& objectData,
                                       std::uint32_t dataOffset)
{
    std::vector<std::uint8_t> file;
    if (version >= 9)
    {
        if (dataOffset == 0)
            dataOffset = static_cast<std::uint32_t>((20 + metadata.size() + 15) / 16 * 16);
        PutBigEndian32(file, static_cast<std::uint32_t>(metadata.size()));
        PutBigEndian32(file, static_cast<std::uint32_t>(dataOffset + objectData.size()));
        PutBigEndian32(file, version);
        PutBigEndian32(file, dataOffset);
        file.push_back(bigEndian ? 1 : 0);
        file.insert(file.end(), 3, 0);
        file.insert(file.end(), metadata.begin(), metadata.end());
        file.resize(dataOffset, 0);
        file.insert(file.end(), objectData.begin(), objectData.end());
        return file;
    }
    const std::uint32_t regionSize = static_cast<std::uint32_t>(metadata.size() + 1);
    PutBigEndian32(file, regionSize);
    PutBigEndian32(file, static_cast<std::uint32_t>(20 + objectData.size() + regionSize));
    PutBigEndian32(file, version);
    PutBigEndian32(file, 0);
    file.insert(file.end(), 4, 0);
    file.insert(file.end(), objectData.begin(), objectData.end());
    file.push_back(bigEndian ? 1 : 0);
    file.insert(file.end(), metadata.begin(), metadata.end());
    return file;
}

void SerializedFileTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterTestClass(SerializedFileTestObject::s_TypeRecord, &Object::s_TypeRecord,
                      &ProduceInstanceOf<SerializedFileTestObject>, "SerializedFileTestObject",
                      kTestObjectClassId);
    RegisterTestClass(SerializedFileTestComponent::s_TypeRecord, &Velta::Component::s_TypeRecord,
                      &ProduceInstanceOf<SerializedFileTestComponent>,
                      "SerializedFileTestComponent", kTestComponentClassId);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
}

void SerializedFileTest::TearDown()
{
    if (m_File != nullptr)
        m_File->Release();
    m_File = nullptr;
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DeleteObjectAndFree(*it);
    CleanupObjectModel();
}

int SerializedFileTest::Load(const std::vector<std::uint8_t>& bytes, std::uint32_t options,
                             std::uint32_t readOffset, std::int64_t readEnd)
{
    if (m_File != nullptr)
        m_File->Release();
    m_Data.Resize(bytes.size());
    if (!bytes.empty())
        std::memcpy(m_Data.data(), bytes.data(), bytes.size());
    m_File = new SerializedFile(kMemSerialization);
    return m_File->InitializeRead(std::make_unique<MemoryCacheReader>(m_Data), ResourceImageGroup(),
                                  options, readOffset, readEnd);
}

Object* SerializedFileTest::MakeOfType(const TypeRecord& record, std::int32_t instanceId)
{
    Object* object = ProduceObject(record, instanceId, kMemBaseObject, kCreateObjectDefault);
    m_Objects.push_back(object);
    return object;
}
