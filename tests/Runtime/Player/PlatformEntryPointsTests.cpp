// The shell's entry points that hold state of their own: the display table, the rendering-API
// list, the keyboard shown at the next repaint, and the native plug-in dispatch.
#include "Runtime/Player/PlatformEntryPoints.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Player/NativePlugins.h"
#include "Runtime/Player/OnScreenKeyboardGlue.h"
#include "Runtime/Player/ShellServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PlatformEntryPointsTest : public testing::Test
{
protected:
    void SetUp() override { ResetPlatformEntryState(); }
    void TearDown() override
    {
        ResetPlatformEntryState();
        SetDisplaySizeQuery(nullptr);
        ResetShellServices();
        NativePlugins::Clear();
    }

    int m_Displays[10] = {};
    const void* Display(int i) { return &m_Displays[i]; }
};

TEST_F(PlatformEntryPointsTest, ANinthDisplayIsDroppedAndARemovedOnesEntryIsReused)
{
    std::vector<const void*> displays;
    for (int i = 0; i < 9; ++i)
        displays.push_back(Display(i));
    UpdateDisplayListEntry(displays.data(), int(displays.size()));
    EXPECT_EQ(GetDisplayEntryCount(), kMaxDisplays);
    EXPECT_EQ(GetDisplayEntry(kMaxDisplays), nullptr);

    // Display 2 goes; display 9 takes its entry.
    std::vector<const void*> next = {Display(0), Display(1), Display(3), Display(4), Display(5),
                                     Display(6), Display(7), Display(9)};
    UpdateDisplayListEntry(next.data(), int(next.size()));
    ASSERT_NE(GetDisplayEntry(2), nullptr);
    EXPECT_EQ(GetDisplayEntry(2)->display, Display(9));
    EXPECT_EQ(GetDisplayEntry(-1), nullptr);
    EXPECT_TRUE(IsDisplayRenderingActive(0));
    EXPECT_FALSE(IsDisplayRenderingActive(1));
}

int g_SizeQueries = 0;

TEST_F(PlatformEntryPointsTest, AnEntrysSizeIsAskedOnceUntilItsSurfaceIsRebuilt)
{
    g_SizeQueries = 0;
    SetDisplaySizeQuery(
        [](const void*, std::int32_t* width, std::int32_t* height)
        {
            ++g_SizeQueries;
            *width = 640;
            *height = 480;
        });
    const void* displays[] = {Display(0)};
    UpdateDisplayListEntry(displays, 1);
    EXPECT_EQ(GetDisplayEntry(0)->renderingWidth, 640);
    GetDisplayEntry(0);
    EXPECT_EQ(g_SizeQueries, 1);
    DisplaySurfaceRecreated(Display(0));
    GetDisplayEntry(0);
    EXPECT_EQ(g_SizeQueries, 2);
}

TEST_F(PlatformEntryPointsTest, WithoutBuildSettingsTheApiListIsGlEs2)
{
    int list[3] = {};
    EXPECT_EQ(SelectRenderingApiList(3, list), 1);
    EXPECT_EQ(list[0], 2);
    int mouse[2] = {5, 5};
    EXPECT_EQ(DisplayRelativeMouseAt(10.0f, 10.0f, &mouse[0], &mouse[1]), 0);
    EXPECT_EQ(mouse[0], 0);
    EXPECT_EQ(mouse[1], 0);
}

int g_Shows = 0;

TEST_F(PlatformEntryPointsTest, AKeyboardOpenedDuringAFrameShowsAtTheNextRepaint)
{
    g_Shows = 0;
    ShellServiceTable table;
    table.keyboardShow = [] { ++g_Shows; };
    InstallShellServices(table);
    KeyboardRecord record;
    KeyboardCreate(record, "name", 0, true, false, false, false, "");
    EXPECT_EQ(g_Shows, 0);
    EXPECT_STREQ(record.text.c_str(), "name");
    RepaintEntry();
    EXPECT_EQ(g_Shows, 1);
    RepaintEntry();
    EXPECT_EQ(g_Shows, 1);
    KeyboardDestroy(record);
}

TEST_F(PlatformEntryPointsTest, WithoutAShellTheKeyboardAnswersNothing)
{
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardExists());
    EXPECT_TRUE(KeyboardGetText().empty());
    std::int32_t start = 3, length = 3;
    KeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
}

std::vector<int> g_Events;

void RecordDeviceEvent(int kind)
{
    g_Events.push_back(100 + kind);
}

TEST_F(PlatformEntryPointsTest, NativePluginsHearDeviceEventsAndAnEmptyListStillRunsTheCallbacks)
{
    g_Events.clear();
    GetGlobalCallbacks().graphicsDeviceEvent.Register(&RecordDeviceEvent);
    NativePlugins::SendGraphicsDeviceEvent(nullptr, 11, NativePlugins::kDeviceInitialize);
    EXPECT_EQ(g_Events, std::vector<int>{100});
    EXPECT_EQ(NativePlugins::GetRendererType(), 11);

    NativePluginRecord renderOnly;
    renderOnly.renderEvent = [](std::int32_t id) { g_Events.push_back(id); };
    NativePluginRecord deviceOnly;
    deviceOnly.graphicsDeviceEvent = [](void*, std::int32_t, std::int32_t kind)
    { g_Events.push_back(200 + kind); };
    NativePlugins::Register(renderOnly);
    NativePlugins::Register(deviceOnly);
    g_Events.clear();
    NativePlugins::SendGraphicsDeviceEvent(nullptr, 11, NativePlugins::kDeviceShutdown);
    EXPECT_EQ(g_Events, (std::vector<int>{101, 201}));
    // Without a graphics device no render event runs.
    g_Events.clear();
    NativePlugins::RunRenderEvent(7);
    EXPECT_TRUE(g_Events.empty());
    void** definitions = nullptr;
    EXPECT_EQ(NativePlugins::GetAudioEffectDefinitions(NativePlugins::Count(), &definitions), 0);
    EXPECT_EQ(NativePlugins::GetAudioEffectDefinitions(0, &definitions), 0);
    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(&RecordDeviceEvent);
}

TEST_F(PlatformEntryPointsTest, APluginFolderWithoutLibrariesAddsNothing)
{
    EXPECT_EQ(NativePlugins::LoadFromFolder(VELTA_TEST_DATA_DIR), 0);
    EXPECT_EQ(NativePlugins::LoadFromFolder("/nonexistent-velta-plugins"), 0);
    EXPECT_EQ(NativePlugins::Count(), 0);
}
} // namespace

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Player/Input/JoystickNames.h"

namespace
{
TEST_F(PlatformEntryPointsTest, JoystickNamesComeFromTheShellsControllers)
{
    dynamic_array<basic_string> names;
    names.PushBack(basic_string("stale"));
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty());
    ShellServiceTable table;
    table.gameControllerCount = [] { return 2; };
    table.gameControllerName = [](int index, char* buffer, int size)
    { std::snprintf(buffer, std::size_t(size), "pad %d", index); };
    InstallShellServices(table);
    GetJoystickNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[1].c_str(), "pad 1");
}
} // namespace
