#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include <vector>

// The object model with the mesh classes; meshes made here are freed after the test.
class MeshClassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterMeshClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        CleanupObjectModel();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    Mesh* MakeMesh()
    {
        Object* object = ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<Mesh*>(object);
    }

    // A unit quad in the z = 0 plane: positions, normals, one UV set and two triangles.
    Mesh* MakeQuad()
    {
        Mesh* mesh = MakeMesh();
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const std::uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUVs(0, uvs, 2, 4);
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true);
        return mesh;
    }

    GfxDeviceNull m_Device;
    std::vector<Object*> m_Objects;
};
