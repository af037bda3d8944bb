#include "Runtime/Player/GraphicsDeviceEvents.h"

#include "Runtime/Core/Utilities/PluginInterfaceGraphics.h"
#include "Runtime/Core/Utilities/PluginInterfaceRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> g_Events;

void RecordEvent(int eventKind)
{
    g_Events.push_back(eventKind);
}

TEST(RaiseGraphicsDeviceEvent, PluginCallbacksHearTheDeviceAndTheRendererIsRecorded)
{
    InitializePluginInterfaceRegistry();
    RegisterGraphicsPluginInterface();
    auto* graphics = static_cast<GraphicsPluginInterface*>(
        GetPluginInterfaceRegistry()->GetInterface(kGraphicsPluginInterfaceGUID));
    ASSERT_NE(graphics, nullptr);
    g_Events.clear();
    graphics->RegisterDeviceEventCallback(&RecordEvent);

    RaiseGraphicsDeviceEvent(nullptr, 16, kGraphicsDeviceInitialized);
    EXPECT_EQ(graphics->GetRenderer(), 16u);
    RaiseGraphicsDeviceEvent(nullptr, 8, kGraphicsDeviceShutdown);
    EXPECT_EQ(graphics->GetRenderer(), 16u);
    EXPECT_EQ(g_Events, (std::vector<int>{kGraphicsDeviceInitialized, kGraphicsDeviceShutdown}));

    graphics->UnregisterDeviceEventCallback(&RecordEvent);
    SetGraphicsPluginRenderer(kGraphicsPluginRendererUnknown);
    CleanupPluginInterfaceRegistry();
}
} // namespace
