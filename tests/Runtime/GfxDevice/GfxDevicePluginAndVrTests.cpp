#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Player/NativePlugins.h"
#include "Runtime/VR/IVRDevice.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The device's plug-in render events and its forwarding of device events to the VR device.
namespace
{
RecordingGfxDevice* g_Device = nullptr;

void LogEvent(const char* plugin, std::int32_t eventId)
{
    g_Device->Log(std::string(plugin) + " " + std::to_string(eventId));
}

class GfxDevicePluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NativePlugins::Clear();
        g_Device = &m_Device;
    }
    void TearDown() override
    {
        NativePlugins::Clear();
        g_Device = nullptr;
    }

    RecordingGfxDevice m_Device;
};

// Only what the device forwarding reads; the stereo rendering operations are not reached.
class EventRecordingVRDevice final : public IVRDevice
{
public:
    bool IsActive() const override { return true; }
    bool IsRenderingEnabled() const override { return true; }
    bool ProvidesFieldOfView() const override { return false; }
    float GetFieldOfView() const override { return 0; }
    bool ProvidesEyeSeparation() const override { return false; }
    float GetEyeSeparation() const override { return 0; }
    void BeginStereoCamera(Camera&, bool) override {}
    void BeginEye(Camera&, int) override {}
    void EndEye(Camera&, int) override {}
    void AfterStereoCamera(Camera&) override {}
    Matrix4x4f GetEyeViewMatrix(const Camera&, int) override { return Matrix4x4f::identity; }
    Matrix4x4f GetEyeProjectionMatrix(const Camera&, int) override { return Matrix4x4f::identity; }
    void GetStereoCullingParameters(const Camera&, Matrix4x4f&, Matrix4x4f&, float&) override {}
    float GetEyeAspect(const Rectf&, int) override { return 1; }
    void DrawOcclusionMesh(const Rectf&) override {}
    int GetSinglePassStereoMode() const override { return 0; }
    int GetEyeTextureWidth() const override { return 0; }
    int GetEyeTextureHeight() const override { return 0; }
    RenderTexture* GetEyeTexture(int) override { return nullptr; }
    void OnGfxDeviceEvent(int event, void* data) override
    {
        events.push_back(event);
        datas.push_back(data);
    }

    std::vector<int> events;
    std::vector<void*> datas;
};
} // namespace

// Each plug-in with a render event gets it in registration order, between the device's
// preparation for native code and its resumption; plug-ins without one are passed over.
TEST_F(GfxDevicePluginTest, RenderEventsRunPerPluginBetweenPrepareAndResume)
{
    NativePluginRecord first;
    first.renderEvent = [](std::int32_t id) { LogEvent("first", id); };
    NativePluginRecord deviceOnly;
    deviceOnly.graphicsDeviceEvent = [](void*, std::int32_t, std::int32_t) {};
    NativePluginRecord second;
    second.renderEvent = [](std::int32_t id) { LogEvent("second", id); };
    NativePlugins::Register(first);
    NativePlugins::Register(deviceOnly);
    NativePlugins::Register(second);
    m_Device.RunNativePluginEvent(7);
    EXPECT_EQ(m_Device.TakeCalls(),
              (std::vector<std::string>{"PrepareForNativePlugin", "first 7",
                                        "ResumeAfterNativePlugin", "PrepareForNativePlugin",
                                        "second 7", "ResumeAfterNativePlugin"}));
}

TEST_F(GfxDevicePluginTest, RenderEventWithoutPluginsTouchesNothing)
{
    m_Device.RunNativePluginEvent(3);
    EXPECT_TRUE(m_Device.TakeCalls().empty());
}

// A plug-in that registers another during its event does not run the new one in that event.
TEST_F(GfxDevicePluginTest, APluginRegisteredDuringAnEventWaitsForTheNext)
{
    NativePluginRecord registering;
    registering.renderEvent = [](std::int32_t id)
    {
        LogEvent("registering", id);
        NativePluginRecord late;
        late.renderEvent = [](std::int32_t lateId) { LogEvent("late", lateId); };
        NativePlugins::Register(late);
    };
    NativePlugins::Register(registering);
    m_Device.RunNativePluginEvent(1);
    EXPECT_EQ(m_Device.TakeCalls(),
              (std::vector<std::string>{"PrepareForNativePlugin", "registering 1",
                                        "ResumeAfterNativePlugin"}));
}

TEST(GfxDeviceVr, DeviceEventsReachTheVrDeviceWhenOneExists)
{
    GfxDeviceNull device;
    IVRDevice* previous = GetIVRDeviceInterface();
    SetIVRDeviceInterface(nullptr);
    device.NotifyVrDevice(4, nullptr);
    EventRecordingVRDevice vr;
    SetIVRDeviceInterface(&vr);
    int payload = 0;
    device.NotifyVrDevice(5, &payload);
    SetIVRDeviceInterface(previous);
    EXPECT_EQ(vr.events, (std::vector<int>{5}));
    EXPECT_EQ(vr.datas, (std::vector<void*>{&payload}));
}
