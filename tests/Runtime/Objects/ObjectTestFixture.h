#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include <vector>

// A concrete named class for the tests; it records what the delete path did to it.
class TestAsset : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    static std::vector<const char*>* s_Events;

    TestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override
    {
        if (s_Events != nullptr)
            s_Events->push_back("ReleaseBeforeDestroy");
    }

protected:
    ~TestAsset() override
    {
        if (s_Events != nullptr)
            s_Events->push_back("Destructor");
    }
};

// Derived from TestAsset, for type tests over a deeper hierarchy.
class TestSpecialAsset final : public TestAsset
{
public:
    static TypeRecord s_TypeRecord;

    TestSpecialAsset(MemLabelIdentifier label, ObjectCreationMode mode) : TestAsset(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~TestSpecialAsset() override = default;
};

inline constexpr std::int32_t kTestAssetTypeId = 90001;
inline constexpr std::int32_t kTestSpecialAssetTypeId = 90002;

inline void RegisterTestClass(TypeRecord& record, const TypeRecord* base,
                              ObjectFactoryFunction factory, const char* name, std::int32_t id,
                              bool isAbstract = false, bool isSealed = false)
{
    ClassRegistrationDescriptor descriptor = DescribeClass(record, base, factory, name, id);
    descriptor.fields.isAbstract = isAbstract;
    descriptor.fields.isSealed = isSealed;
    GetTypeRegistry()->Register(descriptor);
}

// A fresh object model with the engine classes and the two test classes indexed.
class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterTestClass(TestAsset::s_TypeRecord, &NamedObject::s_TypeRecord,
                          &ProduceInstanceOf<TestAsset>, "TestAsset", kTestAssetTypeId);
        RegisterTestClass(TestSpecialAsset::s_TypeRecord, &TestAsset::s_TypeRecord,
                          &ProduceInstanceOf<TestSpecialAsset>, "TestSpecialAsset",
                          kTestSpecialAssetTypeId, false, true);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        TestAsset::s_Events = nullptr;
        CleanupObjectModel();
    }

    // Labelled kMemBaseObject.
    template <class T = TestAsset>
    T* MakeObject()
    {
        return MakeObject<T>(BaseObjectLabel());
    }
    template <class T = TestAsset>
    T* MakeObject(MemLabelIdentifier label)
    {
        return static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, label, kCreateObjectDefault));
    }

private:
    static MemLabelIdentifier BaseObjectLabel();
};
