#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "tests/Runtime/Camera/CameraTargetPixelFixture.h"

#include <cstdint>
#include <vector>

// A forward camera at the origin looking along +z, orthographic over +-10 units, with one
// quality level (shadows off until a test turns them on) and the culling output the forward
// loop lights its nodes from.
class ForwardLitPixelTest : public CameraTargetPixelTest
{
protected:
    void RegisterExtraClasses() override { RegisterQualitySettingsClass(); }

    void SetUp() override
    {
        CameraTargetPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(10.0f);
        m_Camera->SetAspect(float(kWidth) / float(kHeight));
        m_Camera->SetNearClipPlane(0.3f);
        m_Camera->SetFarClipPlane(20.0f);
        m_Quality = static_cast<QualitySettings*>(
            ProduceObject(QualitySettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Levels().assign(1, QualitySetting());
        m_Quality->Levels()[0].shadows = 0;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);
        m_Culling.renderingPath = kRenderingPathForward;
    }

    // Derived fixtures drop their own objects first.
    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            SetManagerInSlot(kQualitySettingsSlot, nullptr);
            DeleteObjectAndFree(m_Quality);
        }
        CameraTargetPixelTest::TearDown();
    }

    QualitySetting& Level() { return m_Quality->Levels()[0]; }

    // Renders the opaque queue into the cleared target as a forward camera does; its texels,
    // RGBA, bottom row first.
    std::vector<std::uint8_t> RenderOpaque(std::uint32_t jobFlags)
    {
        BindClearedTarget();
        RenderLoopContext* context = new RenderLoopContext();
        context->camera = m_Camera;
        context->nodeQueue = &m_Nodes;
        RenderForwardQueue(*context, m_Queue, m_Culling, true, jobFlags, false, 0);
        context->nodeQueue = nullptr;
        context->Release();
        return ReadTextureImage(m_Device->Api(), FindTextureGLES(m_Target->GetTexID())->name,
                                GL_TEXTURE_2D, kWidth, kHeight);
    }

    QualitySettings* m_Quality = nullptr;
    SceneCullingOutput m_Culling;
};
