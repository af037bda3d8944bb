#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Declares the six transfer operations of an object class over its Transfer template.
#define SERIALIZATION_TEST_TRANSFERS                                                               \
    void TransferWrite(StreamWriteTransfer& transfer) override                                     \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }                                                                                              \
    void TransferRead(StreamReadTransfer& transfer) override                                       \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }                                                                                              \
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override                        \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }                                                                                              \
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override                           \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }                                                                                              \
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override                            \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }                                                                                              \
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override                             \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }

// An object with a few fields, a strong and a weak reference, and a record of the calls made
// on it after loading.
class SerializedTestObject : public Object
{
public:
    static TypeRecord s_TypeRecord;

    SerializedTestObject(MemLabelIdentifier label, ObjectCreationMode) : Object(label) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    bool IsScriptBacked() const override { return m_ScriptBacked; }
    void CheckConsistency() override { m_Calls.push_back(-1); }
    void ActivateAfterLoad(std::int32_t awakeMode) override { m_Calls.push_back(awakeMode); }
    SERIALIZATION_TEST_TRANSFERS

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Number, "m_Number");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Bytes, "m_Bytes");
        transfer.Align();
        transfer.Transfer(m_Strong, "m_Strong", kMetaStrongReference);
        transfer.Transfer(m_Weak, "m_Weak");
        if (m_HasExtraField)
            transfer.Transfer(m_Extra, "m_Extra");
    }

    std::int32_t m_Number = 0;
    basic_string m_Name;
    dynamic_array<std::uint8_t> m_Bytes;
    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;
    std::int32_t m_Extra = 0;
    bool m_ScriptBacked = false;
    bool m_HasExtraField = false;
    std::vector<std::int32_t> m_Calls;

protected:
    ~SerializedTestObject() override = default;
};

// A second class with the same fields, for class mismatches.
class OtherSerializedTestObject final : public SerializedTestObject
{
public:
    static TypeRecord s_TypeRecord;

    OtherSerializedTestObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : SerializedTestObject(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~OtherSerializedTestObject() override = default;
};

// A fresh object model with the two test classes registered; objects made here are deleted at
// the end.
class SerializedObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        Register(SerializedTestObject::s_TypeRecord, &Object::s_TypeRecord,
                 &ProduceInstanceOf<SerializedTestObject>, "SerializedTestObject", 90101);
        Register(OtherSerializedTestObject::s_TypeRecord, &SerializedTestObject::s_TypeRecord,
                 &ProduceInstanceOf<OtherSerializedTestObject>, "OtherSerializedTestObject", 90102);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }

    template <class T = SerializedTestObject>
    T* MakeObject()
    {
        T* object = static_cast<T*>(ProduceBaseObject(T::s_TypeRecord));
        m_Objects.push_back(object);
        return object;
    }

private:
    // A new object of the class, labelled kMemBaseObject.
    static Object* ProduceBaseObject(const TypeRecord& record);
    static void Register(TypeRecord& record, const TypeRecord* base, ObjectFactoryFunction factory,
                         const char* name, std::int32_t id)
    {
        GetTypeRegistry()->Register(DescribeClass(record, base, factory, name, id));
    }

    std::vector<Object*> m_Objects;
};
