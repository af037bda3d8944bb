#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/CameraRenderManager.h"
#include "Runtime/Camera/RenderLoops/StereoRender.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/StereoRenderTexture.h"
#include "Runtime/VR/IVRDevice.h"
#include "tests/Runtime/Camera/CameraScenePixelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kEyeSize = 16;
constexpr float kHalfSeparation = 1.5f;

// A stereo device for the tests: two eye textures from the temporary pool, eyes 1.5 units to
// either side of the camera looking the same way, and a record of the calls.
class TestStereoDevice final : public IVRDevice
{
public:
    explicit TestStereoDevice(const Camera& camera)
    {
        m_CentreView = camera.GetWorldToCameraMatrix();
        m_Projection.SetPerspective(40, 1, 0.1f, 20);
        RenderTextureDesc desc;
        desc.width = desc.height = kEyeSize;
        desc.depthFormat = 2;
        desc.colorFormat = 0;
        desc.vrUsage = 1;
        m_Eyes.Allocate(desc);
    }
    ~TestStereoDevice() override { m_Eyes.Release(); }

    bool IsActive() const override { return active; }
    bool IsRenderingEnabled() const override { return true; }
    bool ProvidesFieldOfView() const override { return fieldOfView > 0; }
    float GetFieldOfView() const override { return fieldOfView; }
    bool ProvidesEyeSeparation() const override { return true; }
    float GetEyeSeparation() const override { return 2 * kHalfSeparation; }
    void BeginStereoCamera(Camera&, bool combined) override
    {
        calls.push_back(combined ? "begin combined" : "begin");
    }
    void BeginEye(Camera&, int eye) override { calls.push_back("eye " + std::to_string(eye)); }
    void EndEye(Camera&, int eye) override { calls.push_back("end " + std::to_string(eye)); }
    void AfterStereoCamera(Camera&) override { calls.push_back("after"); }
    Matrix4x4f GetEyeViewMatrix(const Camera&, int eye) override
    {
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(eye == 0 ? kHalfSeparation : -kHalfSeparation, 0, 0));
        return shift * m_CentreView;
    }
    Matrix4x4f GetEyeProjectionMatrix(const Camera&, int) override { return m_Projection; }
    void GetStereoCullingParameters(const Camera&, Matrix4x4f& view, Matrix4x4f& projection,
                                    float& separation) override
    {
        view = m_CentreView;
        projection.SetPerspective(90, 1, 0.1f, 20);
        separation = 2 * kHalfSeparation;
    }
    float GetEyeAspect(const Rectf&, int) override { return 1; }
    // Masks the right half of each eye with the engine's occlusion drawing, when asked to.
    void DrawOcclusionMesh(const Rectf& viewport) override
    {
        maskedViewports.push_back(viewport);
        static const float kPoints[] = {0.5f, 0, 1, 0, 1, 1, 0.5f, 1};
        static const std::int32_t kIndices[] = {0, 1, 2, 0, 2, 3};
        if (maskRightHalf)
            DrawOcclusionTriangles(*GetGfxDevicePointer(), kPoints, kIndices, 6, 4);
    }
    int GetSinglePassStereoMode() const override { return singlePassMode; }
    int GetEyeTextureWidth() const override { return kEyeSize; }
    int GetEyeTextureHeight() const override { return kEyeSize; }
    RenderTexture* GetEyeTexture(int eye) override { return m_Eyes.GetTexture(eye); }

    bool active = true;
    float fieldOfView = 0;
    bool maskRightHalf = false;
    int singlePassMode = kSinglePassStereoNone;
    std::vector<Rectf> maskedViewports;
    std::vector<std::string> calls;

private:
    Matrix4x4f m_CentreView;
    Matrix4x4f m_Projection;
    StereoRenderTexture m_Eyes;
};

class CountingPerform final : public PerformEyeRenderFunction
{
public:
    void operator()(Camera* camera, SceneCullingOutput* culling, std::uint32_t flags) override
    {
        ++calls;
        DefaultPerformEyeRenderFunction()(camera, culling, flags);
    }
    int calls = 0;
};

// One red box 5 units ahead of the camera: the left eye sees it right of centre, the right
// eye left of it.
class StereoRenderTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        PlaceBox(Vector3f(0, 0, 5), kRed);
        m_Camera->SetAllowMSAA(false);
        m_StereoDevice = new TestStereoDevice(*m_Camera);
        SetIVRDeviceInterface(m_StereoDevice);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            SetIVRDeviceInterface(nullptr);
            delete m_StereoDevice;
        }
        CameraSceneTest::TearDown();
    }

    // Renders the camera in stereo inside its own stack, resolved into the eye textures as the
    // render manager does after a stack's last camera; the stack's target type is returned.
    int RenderStereo()
    {
        ScopedCameraStack stack(*m_Camera);
        CountingPerform perform;
        StereoRender(*m_Camera, 0, kCullEvenWhenDisabled, &perform);
        ResolveStackTarget(stack.State());
        m_PerformCalls = perform.calls;
        return stack.State().targetType;
    }

    Pixel EyePixel(int eye, int x)
    {
        RenderTexture& texture = *m_StereoDevice->GetEyeTexture(eye);
        const std::vector<std::uint8_t> texels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(texture.GetTexID())->name, GL_TEXTURE_2D, kEyeSize,
            kEyeSize);
        const std::uint8_t* p = &texels[(std::size_t(kEyeSize / 2) * kEyeSize + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    void FillEyes(float grey)
    {
        for (int eye = 0; eye < 2; ++eye)
            Fill(m_StereoDevice->GetEyeTexture(eye), grey, grey, grey);
    }

    static constexpr Pixel kRed{255, 0, 0, 255};
    static constexpr Pixel kBlack{0, 0, 0, 255};
    static constexpr int kLeftX = kEyeSize / 8;
    static constexpr int kRightX = kEyeSize * 7 / 8;
    TestStereoDevice* m_StereoDevice = nullptr;
    int m_PerformCalls = 0;
};
} // namespace

// Straight into the eye textures without HDR, through an intermediate per eye with it: both
// eyes are rendered with their own matrices, culled once for both, and the device hears of the
// camera and each eye in order. The camera's own matrices come back.
TEST_F(StereoRenderTest, BothEyesSeeTheSceneFromTheirOwnPositions)
{
    const struct
    {
        bool hdr;
        int targetType;
    } cases[] = {{false, kStackTargetStereoEyeTextures}, {true, kStackTargetStereoIntermediate}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hdr ? "HDR" : "LDR");
        m_Camera->SetAllowHDR(c.hdr);
        m_StereoDevice->calls.clear();
        FillEyes(0.5f);
        EXPECT_EQ(RenderStereo(), c.targetType);
        EXPECT_EQ(m_PerformCalls, 2);
        EXPECT_EQ(EyePixel(0, kRightX), kRed);
        EXPECT_EQ(EyePixel(0, kLeftX), kBlack);
        EXPECT_EQ(EyePixel(1, kLeftX), kRed);
        EXPECT_EQ(EyePixel(1, kRightX), kBlack);
        EXPECT_EQ(m_StereoDevice->calls, (std::vector<std::string>{"begin combined", "eye 0",
                                                                     "end 0", "eye 1", "end 1",
                                                                     "after"}));
        EXPECT_TRUE(m_Camera->IsViewImplicit());
        EXPECT_TRUE(m_Camera->IsProjectionImplicit());
        EXPECT_FALSE(m_Camera->IsInStereoRender());
    }
}

// Target eye 2 renders only eye 1, culled on its own; the left eye keeps what it had, also when
// the stack renders through an intermediate per eye.
TEST_F(StereoRenderTest, TheRightEyeAloneIsRenderedForTargetEyeTwo)
{
    m_Camera->SetTargetEye(2);
    FillEyes(0.5f);
    EXPECT_EQ(RenderStereo(), kStackTargetStereoIntermediate);
    EXPECT_EQ(m_PerformCalls, 1);
    EXPECT_EQ(EyePixel(1, kLeftX), kRed);
    EXPECT_EQ(EyePixel(0, kRightX), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(m_StereoDevice->calls, (std::vector<std::string>{"begin", "eye 1", "end 1", "after"}));
}

// Without an active device the camera renders no eye and is left as it was.
TEST_F(StereoRenderTest, WithoutAnActiveDeviceNothingIsRendered)
{
    m_StereoDevice->active = false;
    const Matrix4x4f view = m_Camera->GetWorldToCameraMatrix();
    const float aspect = m_Camera->GetAspect();
    CountingPerform perform;
    StereoRender(*m_Camera, 0, kCullEvenWhenDisabled, &perform);
    EXPECT_EQ(perform.calls, 0);
    EXPECT_TRUE(m_StereoDevice->calls.empty());
    EXPECT_EQ(m_Camera->GetAspect(), aspect);
    EXPECT_TRUE(m_Camera->IsViewImplicit());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Camera->GetWorldToCameraMatrix()[i], view[i]);
}

// Stereo needs an active device and a target eye (or a stereoscopic screen); a camera with a
// target texture is mono unless it is of type 8. The eye matrices come from the device while
// implicit.
TEST_F(StereoRenderTest, WhenACameraIsStereo)
{
    RenderTexture* texture = SquareTarget(kEyeSize);
    const struct
    {
        bool active;
        int targetEye;
        bool targetTexture;
        int cameraType;
        bool stereo;
    } cases[] = {{true, 3, false, 1, true},  {false, 3, false, 1, false}, {true, 0, false, 1, false},
                 {true, 3, true, 1, false},  {true, 3, true, 8, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.targetEye << " "
                                        << c.targetTexture << " " << c.cameraType);
        m_StereoDevice->active = c.active;
        m_Camera->SetTargetEye(c.targetEye);
        m_Camera->SetTargetTexture(c.targetTexture ? texture : nullptr);
        m_Camera->SetCameraType(c.cameraType);
        EXPECT_EQ(m_Camera->IsStereoEnabled(), c.stereo);
    }
    m_Camera->SetTargetTexture(nullptr);
    m_Camera->SetCameraType(1);
    m_StereoDevice->active = true;
    m_Camera->SetTargetEye(3);
    EXPECT_FLOAT_EQ(m_Camera->GetStereoViewMatrix(0)[12], kHalfSeparation);
    EXPECT_FLOAT_EQ(m_Camera->GetStereoSeparation(), 2 * kHalfSeparation);
    Matrix4x4f own;
    own.SetTranslate(Vector3f(0, 7, 0));
    m_Camera->SetStereoViewMatrix(0, own);
    EXPECT_FLOAT_EQ(m_Camera->GetStereoViewMatrix(0)[13], 7);
    EXPECT_FLOAT_EQ(m_Camera->GetStereoSeparation(), 0.022f) << "the camera's own once explicit";
    EXPECT_FALSE(m_Camera->UsesCombinedStereoCulling());
}

// A device that provides a field of view drives the camera's while it is stereo: setting one is
// refused with a warning, and the camera's own comes back once the device stops.
TEST_F(StereoRenderTest, ADeviceWithAFieldOfViewDrivesTheCamera)
{
    m_StereoDevice->fieldOfView = 100;
    EXPECT_TRUE(m_Camera->VRControlsFieldOfView());
    EXPECT_FLOAT_EQ(m_Camera->GetFieldOfView(), 100);
    {
        ScopedLogCapture log;
        m_Camera->SetFieldOfView(30);
        EXPECT_TRUE(log.Contains("Cannot set field of view on this camera while VR is enabled."));
    }
    EXPECT_FLOAT_EQ(m_Camera->GetFieldOfView(), 100);
    m_StereoDevice->fieldOfView = 0;
    EXPECT_FALSE(m_Camera->VRControlsFieldOfView());
    m_Camera->RestoreFieldOfView();
    EXPECT_FLOAT_EQ(m_Camera->GetFieldOfView(), 40);
}

// The frame's camera renders take a stereo camera through its stereo render: both eye
// textures get their eye's image and the device hears that the camera finished.
TEST_F(StereoRenderTest, TheFrameRendersAStereoCameraIntoBothEyes)
{
    CameraRenderManager frame;
    m_Camera->UnregisterFromManager();
    SetRenderManager(&frame);
    m_Camera->RegisterWithManager();
    m_Camera->SetAllowHDR(false);
    FillEyes(0.5f);
    frame.RenderOnscreenCameras(0);
    m_Camera->UnregisterFromManager();
    SetRenderManager(&m_Manager);
    m_Camera->RegisterWithManager();
    EXPECT_EQ(EyePixel(0, kRightX), kRed);
    EXPECT_EQ(EyePixel(0, kLeftX), kBlack);
    EXPECT_EQ(EyePixel(1, kLeftX), kRed);
    EXPECT_EQ(EyePixel(1, kRightX), kBlack);
    ASSERT_FALSE(m_StereoDevice->calls.empty());
    EXPECT_EQ(m_StereoDevice->calls.back(), "after");
}

// The forward loop lets the device mask each eye after the clear and before it draws, with the
// camera's viewport: the right half of both eyes is masked black with alpha 0; the box, drawn
// after the mask by a shader without a depth test, still shows over it in eye 0.
TEST_F(StereoRenderTest, TheDeviceMasksWhatTheLensesHideInEachEye)
{
    ShaderDrawing::TestClearShader() = Build(ShaderDrawing::ClearShaderForm(8));
    Shader::SetBuiltinShaderFinder(&ShaderDrawing::FindTestClearShader);
    m_Camera->SetAllowHDR(false);
    m_StereoDevice->maskRightHalf = true;
    FillEyes(0.5f);
    EXPECT_EQ(RenderStereo(), kStackTargetStereoEyeTextures);
    ASSERT_EQ(m_StereoDevice->maskedViewports.size(), 2u);
    for (const Rectf& viewport : m_StereoDevice->maskedViewports)
        EXPECT_EQ(viewport, (Rectf{0, 0, 1, 1}));
    EXPECT_EQ(EyePixel(0, kRightX), kRed);
    EXPECT_EQ(EyePixel(1, kRightX), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(EyePixel(1, kLeftX), kRed);
    EXPECT_EQ(EyePixel(0, kLeftX), kBlack);
    Shader::SetBuiltinShaderFinder(nullptr);
    ShaderDrawing::TestClearShader() = nullptr;
}

// Mirror mode renders eye 0 alone, culled as for both eyes; only eye 0 is resolved, eye 1 being
// the device's copy of it.
TEST_F(StereoRenderTest, MirrorModeRendersTheLeftEyeOnly)
{
    m_Camera->SetStereoMirrorMode(true);
    m_Camera->SetAllowHDR(true);
    FillEyes(0.5f);
    EXPECT_EQ(RenderStereo(), kStackTargetStereoIntermediate);
    EXPECT_EQ(m_PerformCalls, 1);
    EXPECT_EQ(EyePixel(0, kRightX), kRed);
    EXPECT_EQ(EyePixel(1, kLeftX), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(m_StereoDevice->calls,
              (std::vector<std::string>{"begin combined", "eye 0", "end 0", "after"}));
}

// A multisampled stereo stack whose device renders both eyes in one pass into a texture it
// cannot multisample renders into multisampled intermediates resolved into the eye textures;
// otherwise, or without anti-aliasing in the quality level, straight into the eye textures.
TEST_F(StereoRenderTest, SinglePassStereoWithoutDeviceMultisamplingUsesIntermediates)
{
    if (!GetGraphicsCaps().hasMultiSample)
        GTEST_SKIP() << "the device does not multisample";
    RegisterQualitySettingsClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    auto* quality = static_cast<QualitySettings*>(
        ProduceObject(QualitySettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    quality->Levels().assign(1, QualitySetting());
    SetManagerInSlot(kQualitySettingsSlot, quality);
    m_Camera->SetAllowMSAA(true);
    m_Camera->SetAllowHDR(false);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool arraysMultisample = caps.hasMultiSampleTexture2DArray;
    caps.hasMultiSampleTexture2DArray = false;
    const struct
    {
        int antiAliasing;
        int mode;
        int targetType;
    } cases[] = {{4, kSinglePassStereoTextureArray, kStackTargetStereoTextureArray},
                 {4, kSinglePassStereoNone, kStackTargetStereoEyeTextures},
                 {1, kSinglePassStereoTextureArray, kStackTargetStereoEyeTextures}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.antiAliasing << " " << c.mode);
        quality->Levels()[0].antiAliasing = c.antiAliasing;
        m_StereoDevice->singlePassMode = c.mode;
        FillEyes(0.5f);
        EXPECT_EQ(RenderStereo(), c.targetType);
        EXPECT_EQ(EyePixel(0, kRightX), kRed);
        EXPECT_EQ(EyePixel(0, kLeftX), kBlack);
        EXPECT_EQ(EyePixel(1, kLeftX), kRed);
        EXPECT_EQ(EyePixel(1, kRightX), kBlack);
    }
    caps.hasMultiSampleTexture2DArray = arraysMultisample;
    SetManagerInSlot(kQualitySettingsSlot, nullptr);
    DeleteObjectAndFree(quality);
}
