#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceDefinition.h"
#include "Runtime/VR/VRDeviceManager.h"
#include "Runtime/VR/VRDeviceRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What a test device implementation saw: each initialisation and shutdown with the slot's
// content at that moment.
struct DeviceCall
{
    std::string what;
    IVRDevice* slot;
};
std::vector<DeviceCall> g_Calls;
bool g_Accepts[3];
const char* const kTestDeviceNames[3] = {"first", "second", "third"};

template <int index>
void RecordEvent(int event, std::uint32_t)
{
    if (event == kVRDeviceEventShutdown)
        g_Calls.push_back(
            {std::string("shutdown ") + kTestDeviceNames[index], GetIVRDeviceInterface()});
}

template <int index>
bool InitializeTestDevice(VRDeviceState* state, bool)
{
    state->onEvent = &RecordEvent<index>;
    g_Calls.push_back(
        {std::string("initialize ") + kTestDeviceNames[index], GetIVRDeviceInterface()});
    return g_Accepts[index];
}

VRDeviceDefinition MakeDefinition(const char* name,
                                  VRDeviceDefinition::InitializeFunction initialize)
{
    VRDeviceDefinition definition{};
    std::strncpy(definition.deviceName, name, sizeof(definition.deviceName));
    definition.initialize = initialize;
    return definition;
}

class VRDeviceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetIVRDeviceInterface(), nullptr);
        InitializeVRDeviceManagerModule();
        RegisterVRDevice(MakeDefinition("first", &InitializeTestDevice<0>));
        RegisterVRDevice(MakeDefinition("second", &InitializeTestDevice<1>));
        RegisterVRDevice(MakeDefinition("third", &InitializeTestDevice<2>));
        g_Accepts[0] = g_Accepts[1] = g_Accepts[2] = true;
        g_Calls.clear();
    }
    void TearDown() override
    {
        CleanupVRDeviceManagerModule();
        ClearVRDeviceRegistry();
        EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    }

    VRDeviceManager& Manager() { return *GetVRDeviceManager(); }
    void Load(std::vector<basic_string> names, bool initialize = true)
    {
        Manager().LoadDevices(names, initialize);
    }
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        for (const DeviceCall& call : g_Calls)
            names.push_back(call.what);
        return names;
    }
};

// The slot is empty before the module starts and while no device is loaded; a loaded device
// fills it until the module's clean-up.
TEST_F(VRDeviceManagerTest, TheSlotHoldsTheLoadedDeviceOnly)
{
    EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "None");
    Load({"second"});
    ASSERT_NE(Manager().GetDevice(), nullptr);
    EXPECT_EQ(GetIVRDeviceInterface(), Manager().GetDevice());
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "second");
    EXPECT_TRUE(Manager().IsInitialized());
    EXPECT_FALSE(GetIVRDeviceInterface()->IsActive());
    CleanupVRDeviceManagerModule();
    EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"initialize second", "shutdown second"}));
}

// Names are tried in order (ignoring ASCII case; unknown names skipped) until a device
// initialises. A refused device sat in the slot while it initialised and shut down, and is out
// of it before the next name is tried.
TEST_F(VRDeviceManagerTest, TriesTheNamesInOrderAndWithdrawsARefusedDevice)
{
    g_Accepts[0] = false;
    Load({"missing", "FIRST", "second", "third"});
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"initialize first", "shutdown first",
                                                     "initialize second"}));
    ASSERT_EQ(g_Calls.size(), 3u);
    EXPECT_NE(g_Calls[0].slot, nullptr);
    EXPECT_EQ(g_Calls[1].slot, g_Calls[0].slot);
    EXPECT_EQ(g_Calls[2].slot, Manager().GetDevice());
    EXPECT_EQ(GetIVRDeviceInterface(), Manager().GetDevice());
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "second");
}

// When every device refuses, the slot ends empty and no device is kept.
TEST_F(VRDeviceManagerTest, AllDevicesRefusingLeaveTheSlotEmpty)
{
    g_Accepts[0] = g_Accepts[1] = g_Accepts[2] = false;
    Load({"first", "second", "third"});
    EXPECT_EQ(g_Calls.size(), 6u);
    EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    EXPECT_EQ(Manager().GetDevice(), nullptr);
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "None");
}

// "None" requests no device: the search stops there, and a loaded device is unloaded first.
TEST_F(VRDeviceManagerTest, NoneRequestsNoDevice)
{
    Load({"third"});
    ASSERT_NE(GetIVRDeviceInterface(), nullptr);
    g_Calls.clear();
    Load({"none", "first"});
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"shutdown third"}));
    EXPECT_NE(g_Calls[0].slot, nullptr);
    EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "None");
}

// Without initialisation the first found device is made and published but not initialised.
TEST_F(VRDeviceManagerTest, ADeviceMadeWithoutInitialisationIsPublishedOnly)
{
    Load({"first"}, false);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(GetIVRDeviceInterface(), Manager().GetDevice());
    EXPECT_FALSE(Manager().IsInitialized());
}

// Before the first scene loads, a device that is not the first requested name is unloaded:
// with nothing enabled the request is "None", so the slot ends empty.
TEST_F(VRDeviceManagerTest, TheFirstSceneLoadDropsADeviceNoLongerRequested)
{
    Load({"first"}, false);
    ASSERT_NE(GetIVRDeviceInterface(), nullptr);
    GetGlobalCallbacks().beforeFirstSceneLoad.Invoke();
    EXPECT_EQ(Manager().GetDevice(), nullptr);
    EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "None");
}

// An unloaded device's render scales come back when it is loaded again.
TEST_F(VRDeviceManagerTest, RenderScalesSurviveAnUnload)
{
    Load({"second"});
    Manager().GetDevice()->SetRenderScale(0.8f);
    Manager().GetDevice()->SetRenderViewportScale(0.5f);
    Manager().UnloadDevice();
    EXPECT_EQ(GetIVRDeviceInterface(), nullptr);
    Load({"second"});
    EXPECT_FLOAT_EQ(Manager().GetDevice()->GetRenderScale(), 0.8f);
    EXPECT_FLOAT_EQ(Manager().GetDevice()->GetRenderViewportScale(), 0.5f);
}

// A second registration under a name differing only in case replaces the first.
TEST_F(VRDeviceManagerTest, ALaterRegistrationReplacesTheSameName)
{
    RegisterVRDevice(MakeDefinition("First", &InitializeTestDevice<2>));
    Load({"first"});
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"initialize third"}));
    EXPECT_EQ(Manager().GetCurrentDeviceName(), "First");
}

std::vector<std::string> AsStrings(const std::vector<basic_string>& names)
{
    std::vector<std::string> strings;
    for (const basic_string& name : names)
        strings.emplace_back(name.c_str());
    return strings;
}

// The enabled list, with the launch argument's names in front; nothing enabled gives "None".
TEST(VRRequestedDeviceList, PutsTheLaunchArgumentNamesFirst)
{
    static const char* const arguments[] = {"player", "-vrmode", "cardboard,,None,"};
    InitCommandLine(3, arguments);
    EXPECT_EQ(AsStrings(BuildRequestedDeviceList({})), (std::vector<std::string>{"None"}));
    EXPECT_EQ(AsStrings(BuildRequestedDeviceList({"None", "cardboard"})),
              (std::vector<std::string>{"cardboard", "None", "None", "cardboard"}));
    static const char* const none[] = {"player"};
    InitCommandLine(1, none);
    EXPECT_EQ(AsStrings(BuildRequestedDeviceList({"None", "cardboard"})),
              (std::vector<std::string>{"None", "cardboard"}));
}
} // namespace
