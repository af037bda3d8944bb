#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Camera/DeferredPixelHelpers.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

// Gives a hand-made node the one material (one reference on its live data).
inline void GiveNodeOneMaterial(RenderNodeQueue& queue, QueuedRenderNode& node, Material& material)
{
    node.materialCount = 1;
    node.materials =
        static_cast<RenderNodeMaterial*>(queue.GetScratch().Allocate(sizeof(RenderNodeMaterial)));
    new (node.materials) RenderNodeMaterial();
    node.materials[0].data = material.AcquireSharedData();
}

// An opaque entry (queue 2000) for the node drawn with the shader.
inline void AppendOpaqueEntry(std::vector<RenderQueueEntry>& queue, Shader* shader,
                              std::uint32_t nodeIndex)
{
    RenderQueueEntry entry;
    entry.shader = shader;
    entry.nodeIndex = nodeIndex;
    entry.renderQueue = 2000;
    queue.push_back(entry);
}

// A camera made without a game object (at the origin, looking along +z) and a target of the
// device's size with depth, with the temporary render-texture pool, on the GL ES device; the
// render loops draw hand-made nodes, each a square of the fixture's quad.
class CameraTargetPixelTest : public ShaderDrawing::ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawing::ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        s_Current = this;
        UseTextures();
        RenderTexture::InitializeClass();
        CreatePlayerTempRenderTexturePool();
        m_Target = DeferredPixelHelpers::MakeTargetWithDepth(kWidth, kHeight);
        ASSERT_NE(m_Target, nullptr);
        RegisterCameraClass();
        RegisterExtraClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        m_Camera = static_cast<Camera*>(
            ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Camera->ResetToDefaults();
    }

    // Derived fixtures drop their own objects first.
    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            DeleteObjectAndFree(m_Camera);
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            DeleteObjectAndFree(m_Target);
            EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
            ReleaseAllTempRenderTextures();
            DestroyTempRenderTexturePool();
            RenderTexture::CleanupClass();
        }
        s_Current = nullptr;
        ShaderDrawing::ShaderDrawTest::TearDown();
    }

    virtual void RegisterExtraClasses() {}

    // A square of half-size `half` facing the camera at `centre`, drawn in the material, with
    // its entry in the opaque queue.
    QueuedRenderNode& AddSquareNode(Material* material, const Vector3f& centre, float half)
    {
        const std::uint32_t index = m_Nodes.AddNode();
        QueuedRenderNode& node = m_Nodes.GetNode(index);
        node.transform.worldMatrix.SetAxesAndPosition(centre, Vector3f(half, 0, 0),
                                                      Vector3f(0, half, 0), Vector3f(0, 0, 1));
        node.transform.previousWorldMatrix = node.transform.worldMatrix;
        node.transform.worldBounds = AABB(centre, Vector3f(half, half, 0.01f));
        GiveNodeOneMaterial(m_Nodes, node, *material);
        node.draw = &DrawSquare;
        AppendOpaqueEntry(m_Queue, material->GetShader(), index);
        return node;
    }

    // The target bound, its viewport set, cleared to black and the camera's matrices loaded.
    void BindClearedTarget()
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        const float black[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
        ApplyCameraMatricesToDevice(*m_Camera);
    }

    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
    RenderNodeQueue m_Nodes{kMemTempAlloc};
    std::vector<RenderQueueEntry> m_Queue;

private:
    static void DrawSquare(const RenderNodeQueue& queue, std::uint32_t node, std::uint32_t, int)
    {
        s_Current->m_Device->SetWorldMatrixAndKind(queue.GetNode(node).transform.worldMatrix, 0);
        s_Current->DrawQuad();
    }

    static inline CameraTargetPixelTest* s_Current = nullptr;
};
