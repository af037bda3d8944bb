#include "Runtime/Core/Utilities/PluginInterfaceRegistry.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/PluginInterfaceGraphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PluginInterfaceRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializePluginInterfaceRegistry();
        RegisterGraphicsPluginInterface();
        m_Registry = GetPluginInterfaceRegistry();
    }
    void TearDown() override { CleanupPluginInterfaceRegistry(); }

    PluginInterfaceRegistry* m_Registry = nullptr;
    int m_TableA = 0;
    int m_TableB = 0;
};

TEST_F(PluginInterfaceRegistryTest, BothFormsAddressTheSameMap)
{
    void* graphics = m_Registry->GetInterfaceSplit(kGraphicsPluginInterfaceGUID.high,
                                                   kGraphicsPluginInterfaceGUID.low);
    EXPECT_EQ(graphics, GetGraphicsPluginInterface());

    m_Registry->RegisterInterfaceSplit(1, 2, &m_TableA);
    EXPECT_EQ(m_Registry->GetInterface(InterfaceGUID{1, 2}), &m_TableA);
    EXPECT_EQ(m_Registry->GetInterface(InterfaceGUID{2, 1}), nullptr);
}

TEST_F(PluginInterfaceRegistryTest, FirstRegistrationIsKept)
{
    m_Registry->RegisterInterface(InterfaceGUID{5, 5}, &m_TableA);
    m_Registry->RegisterInterface(InterfaceGUID{5, 5}, &m_TableB);
    EXPECT_EQ(m_Registry->GetInterfaceSplit(5, 5), &m_TableA);
}

TEST_F(PluginInterfaceRegistryTest, HalvesAreComparedAsUnsignedNumbers)
{
    const InterfaceGUID low = {0x7000000000000000ULL, 1};
    const InterfaceGUID highBitSet = {0x8000000000000000ULL, 0};
    EXPECT_TRUE(low < highBitSet);
    EXPECT_FALSE(highBitSet < low);
    EXPECT_TRUE((InterfaceGUID{3, 1} < InterfaceGUID{3, 0xffffffffffffffffULL}));

    m_Registry->RegisterInterface(InterfaceGUID{3, 1}, &m_TableA);
    m_Registry->RegisterInterface(InterfaceGUID{3, 2}, &m_TableB);
    EXPECT_EQ(m_Registry->GetInterfaceSplit(3, 1), &m_TableA);
    EXPECT_EQ(m_Registry->GetInterfaceSplit(3, 2), &m_TableB);
}

TEST(PluginInterfaceRegistry, CallsOutsideItsLifetimeAreHarmless)
{
    InitializePluginInterfaceRegistry();
    CleanupPluginInterfaceRegistry();
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    int table = 0;
    registry->RegisterInterfaceSplit(9, 9, &table);
    EXPECT_EQ(registry->GetInterfaceSplit(9, 9), nullptr);
    CleanupPluginInterfaceRegistry();
}

std::vector<int> g_DeviceEvents;

void EarlierHook(int eventKind)
{
    g_DeviceEvents.push_back(100 + eventKind);
}

void PluginDeviceCallback(int eventKind)
{
    g_DeviceEvents.push_back(eventKind);
}

TEST_F(PluginInterfaceRegistryTest, GraphicsInterfaceReportsRendererAndDeviceEvents)
{
    GraphicsPluginInterface* graphics = static_cast<GraphicsPluginInterface*>(
        m_Registry->GetInterface(kGraphicsPluginInterfaceGUID));
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->GetRenderer(), kGraphicsPluginRendererUnknown);
    SetGraphicsPluginRenderer(16);
    EXPECT_EQ(graphics->GetRenderer(), 16u);
    SetGraphicsPluginRenderer(kGraphicsPluginRendererUnknown);

    g_DeviceEvents.clear();
    CallbackArray<int>& deviceEvent = GetGlobalCallbacks().graphicsDeviceEvent;
    deviceEvent.Register(&EarlierHook);
    graphics->RegisterDeviceEventCallback(&PluginDeviceCallback);
    deviceEvent.Invoke(0);
    deviceEvent.Invoke(1);
    graphics->UnregisterDeviceEventCallback(&PluginDeviceCallback);
    deviceEvent.Invoke(0);
    deviceEvent.Unregister(&EarlierHook);
    EXPECT_EQ(g_DeviceEvents, (std::vector<int>{100, 0, 101, 1, 100}));
}
} // namespace
