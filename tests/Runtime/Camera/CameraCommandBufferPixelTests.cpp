#include "Runtime/Camera/CameraRenderLoopState.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "tests/Runtime/Camera/CameraScenePixelFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A camera with one command buffer attached before its opaque objects: a draw of the box in
// front of the camera with a material of its own.
class CameraCommandBufferTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Material = Material::CreateWithShader(m_ColourShader, 0);
        m_Owned.push_back(m_Material);
        m_Material->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
        m_Buffer = new RenderingCommandBuffer("box in front");
        AppendDrawMesh(*m_Buffer);
        m_Camera->GetRenderEvents().Add(kCameraEventBeforeForwardOpaque, m_Buffer, -1);
    }

    void TearDown() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
        CameraSceneTest::TearDown();
    }

    // DrawMesh: +4 matrix, +68 mesh, +72 material, +76 sub-mesh, +78 pass, +80 block.
    void AppendDrawMesh(RenderingCommandBuffer& buffer)
    {
        dynamic_array<std::uint8_t>& stream = buffer.Stream();
        const std::size_t at = stream.size();
        stream.Resize(at + 84);
        std::uint8_t* record = stream.data() + at;
        std::memset(record, 0, 84);
        Matrix4x4f world;
        world.SetTranslate(Vector3f(0, 0, 8));
        const std::uint32_t id = RenderingCommandBuffer::kDrawMesh;
        const std::int32_t ids[] = {m_Box->GetInstanceID(), m_Material->GetInstanceID()};
        const std::int16_t subMeshAndPass[] = {0, -1};
        const std::int32_t noBlock = -1;
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, world.GetPtr(), 64);
        std::memcpy(record + 68, ids, 8);
        std::memcpy(record + 76, subMeshAndPass, 4);
        std::memcpy(record + 80, &noBlock, 4);
        ++buffer.NodeCount();
    }

    Material* m_Material = nullptr;
    RenderingCommandBuffer* m_Buffer = nullptr;
};

// What the material's shared data counts when the camera reaches its last event, and how many
// nodes the buffers drew into the render's command-buffer node queue.
struct ReferencesAtTheEnd
{
    SharedMaterialData* data;
    std::int32_t count = 0;
    std::size_t bufferNodes = 0;
    static void Note(Camera& camera, void* user)
    {
        auto& seen = *static_cast<ReferencesAtTheEnd*>(user);
        seen.count = seen.data->RefCount();
        const RenderLoopContext* context = camera.GetRenderLoopState().currentContext;
        seen.bufferNodes = context != nullptr && context->commandBufferNodeQueue != nullptr
                               ? context->commandBufferNodeQueue->GetNodeCount()
                               : 0;
    }
};
} // namespace

// The buffer's draw shows in the camera's target and its node lands in the render's snapshot;
// the material it drew with is held from that execution through the rest of the render and
// let go once the camera is done, every render.
TEST_F(CameraCommandBufferTest, TheMaterialOfADrawIsHeldUntilTheCameraHasRendered)
{
    RenderTexture* target = SquareTarget(kWidth);
    m_Camera->SetTargetTexture(target);
    SharedMaterialData* data = m_Material->AcquireSharedData();
    const std::int32_t unheld = data->RefCount();
    ReferencesAtTheEnd seen{data};
    m_Camera->AddRenderEventCallback(&ReferencesAtTheEnd::Note, &seen, kCameraEventAfterEverything);
    for (int render = 0; render < 2; ++render)
    {
        seen.count = 0;
        seen.bufferNodes = 0;
        StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
        EXPECT_EQ(seen.count, unheld + 1) << "render " << render;
        EXPECT_EQ(seen.bufferNodes, 1u) << "render " << render;
        EXPECT_EQ(data->RefCount(), unheld) << "render " << render;
        EXPECT_EQ(m_Buffer->RetainedMaterialCount(), 0u) << "render " << render;
    }
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 255, 0, 255}));
    m_Camera->RemoveRenderEventCallback(&ReferencesAtTheEnd::Note, &seen, kCameraEventAfterEverything);
    data->Release();
    m_Camera->SetTargetTexture(nullptr);
}

// A buffer executed without a camera keeps its materials until its cleanup; one released
// before a cleanup lets them go with it.
TEST_F(CameraCommandBufferTest, ABufferHoldsItsMaterialsUntilItsCleanupOrItsEnd)
{
    SharedMaterialData* data = m_Material->AcquireSharedData();
    const std::int32_t unheld = data->RefCount();
    RenderLoopState state;
    m_Buffer->Execute(*m_Device, state, false);
    m_Buffer->Execute(*m_Device, state, false);
    EXPECT_EQ(data->RefCount(), unheld + 2);
    m_Buffer->CleanupAfterExecution();
    EXPECT_EQ(data->RefCount(), unheld);
    m_Buffer->Execute(*m_Device, state, false);
    m_Camera->GetRenderEvents().RemoveAll();
    m_Buffer->Release();
    m_Buffer = nullptr;
    EXPECT_EQ(data->RefCount(), unheld);
    data->Release();
}
