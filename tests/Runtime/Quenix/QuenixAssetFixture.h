#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"

#include <gtest/gtest.h>

#include <vector>

// An object model with the engine and script-asset classes registered; objects made through
// Make are freed at the end of the test.
class QuenixAssetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterQuenixClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }
    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }
    std::vector<Object*> m_Objects;
};
