#pragma once

#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <gtest/gtest.h>

#include <vector>

// A fresh object model with the shader, texture and procedural classes registered.
inline void StartProceduralObjectModel()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterShaderClasses();
    RegisterTextureClasses();
    RegisterProceduralClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
}

// The object model with the shader, texture and procedural classes; objects made here are
// freed after the test.
class ProceduralClassTest : public ::testing::Test
{
protected:
    void SetUp() override { StartProceduralObjectModel(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }
    template <class T>
    T& Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<T*>(object);
    }
    std::vector<Object*> m_Objects;
};
