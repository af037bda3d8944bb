#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class GameObject;

// Persistent class ids of the test classes.
inline constexpr std::int32_t kTestObjectClassId = 20201;
inline constexpr std::int32_t kTestComponentClassId = 20202;

// An object with two plain fields, for hand-built files: the stored layout is an "int"
// m_Value then a "float" m_Scale, 8 bytes.
class SerializedFileTestObject : public Object
{
public:
    static TypeRecord s_TypeRecord;
    SerializedFileTestObject(MemLabelIdentifier label, ObjectCreationMode) : Object(label) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override
    {
        m_Value = -7;
        m_Scale = 0.5f;
    }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_Value = 0;
    float m_Scale = 0;

protected:
    ~SerializedFileTestObject() override = default;
};

// A component with a value, a text and a reference to another object.
class SerializedFileTestComponent : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    SerializedFileTestComponent(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_Speed = 0;
    basic_string m_Label;
    PPtr<Object> m_Target;

protected:
    ~SerializedFileTestComponent() override = default;
};

// Builds the bytes of a serialized file by hand, in either byte order, for any version.
class FileBytesBuilder
{
public:
    explicit FileBytesBuilder(bool bigEndian) : m_BigEndian(bigEndian) {}

    template <class T>
    FileBytesBuilder& Put(T value)
    {
        if constexpr (sizeof(T) > 1)
            if (m_BigEndian)
                SwapEndianBytes(value);
        Append(&value, sizeof(T));
        return *this;
    }
    FileBytesBuilder& Text(const char* text)
    {
        Append(text, std::strlen(text) + 1);
        return *this;
    }
    FileBytesBuilder& Zeros(std::size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    FileBytesBuilder& Align4()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    void Append(const void* data, std::size_t count)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
    }
    std::vector<std::uint8_t>& Bytes() { return m_Bytes; }
    bool BigEndian() const { return m_BigEndian; }

private:
    std::vector<std::uint8_t> m_Bytes;
    bool m_BigEndian;
};

// A whole file from its metadata block and object bytes, laid out as the version requires:
// the metadata after the header from version 9, at the end before. For versions below 9 the
// object positions in the metadata count from the file's start, so objects begin at 20.
std::vector<std::uint8_t> AssembleFile(std::uint32_t version, bool bigEndian,
                                       const std::vector<std::uint8_t>& metadata,
                                       const std::vector<std::uint8_t>& objectData,
                                       std::uint32_t dataOffset = 0);

// A fresh object model with the engine classes and the two test classes.
class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads bytes through a memory cacher; the file stays alive until the test ends.
    int Load(const std::vector<std::uint8_t>& bytes, std::uint32_t options = 0,
             std::uint32_t readOffset = 0, std::int64_t readEnd = -1);
    SerializedFile& File() { return *m_File; }

    template <class T>
    T* Make(std::int32_t instanceId = 0)
    {
        T* object = static_cast<T*>(MakeOfType(T::s_TypeRecord, instanceId));
        return object;
    }
    Object* MakeOfType(const TypeRecord& record, std::int32_t instanceId);

private:
    std::vector<Object*> m_Objects;
    dynamic_array<std::uint8_t> m_Data;
    SerializedFile* m_File = nullptr;
};
