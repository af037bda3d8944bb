#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/GraphicsInternalCalls.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "ScriptApi/VeltaEngine/Display.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <gtest/gtest.h>

namespace
{
using Quenix::Array;
using VeltaEngine::Display;

int s_Fired = 0;
void CountFired()
{
    ++s_Fired;
}

// Sizes by handle: the handle's address as width, twice that as height (system), or half of
// them (rendering).
void SystemSize(const void* display, std::int32_t* width, std::int32_t* height)
{
    *width = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(display));
    *height = *width * 2;
}

void RenderingSize(const void* display, std::int32_t* width, std::int32_t* height)
{
    SystemSize(display, width, height);
    *width /= 2;
    *height /= 2;
}

void* Handle(std::intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class DisplayApiTest : public ScriptingBridgeTest
{
protected:
    void TearDown() override
    {
        SetScriptDisplaySizeFunctions(nullptr, nullptr);
        ScriptingBridgeTest::TearDown();
    }
};

TEST_F(DisplayApiTest, BeforeTheEngineTellsItsListThereIsOneDisplayOfHandleZero)
{
    const Array<Quenix::Ref<Display>> displays = Display::get_displays();
    ASSERT_EQ(displays.Length(), 1);
    EXPECT_EQ(displays[0]->nativeDisplay, nullptr);
    EXPECT_EQ(Display::get_mainDisplay().Get(), displays[0].Get());
    EXPECT_FALSE(static_cast<bool>(Display::displaysUpdated));
}

// The engine finds both methods by name and calls the list's rebuild with an array of handles.
TEST_F(DisplayApiTest, TheEnginesListBecomesTheDisplaysMainFirst)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ASSERT_NE(core.displayRecreateDisplayList, nullptr);
    ASSERT_NE(core.displayFireDisplaysUpdated, nullptr);
    ScriptingObjectPtr handles = ScriptingArrayNew(GetCorlibTypes().intPtr, 3);
    const void* given[] = {Handle(0x40), nullptr, Handle(0x80)};
    for (int i = 0; i < 3; ++i)
        *static_cast<const void**>(ScriptingArrayElementAddress(handles.Get(), i)) = given[i];
    ManagedInvocation invocation = ManagedInvocation::ForMethod(core.displayRecreateDisplayList);
    invocation.AddArgumentTag7(handles.Get());
    ScriptingObjectPtr exception;
    invocation.Invoke(&exception);
    EXPECT_EQ(exception.Get(), nullptr);

    const Array<Quenix::Ref<Display>> displays = Display::get_displays();
    ASSERT_EQ(displays.Length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(displays[i]->nativeDisplay, given[i]) << i;
    EXPECT_EQ(Display::get_mainDisplay().Get(), displays[0].Get());
}

TEST_F(DisplayApiTest, ANullListRaisesAndAnEmptyOneRaisesAfterReplacingTheDisplays)
{
    EXPECT_THROW(Display::RecreateDisplayList(Array<void*>()),
                 Quenix::Thrown<System::NullReferenceException>);
    EXPECT_EQ(Display::get_displays().Length(), 1);
    EXPECT_THROW(Display::RecreateDisplayList(Array<void*>::New(0)),
                 Quenix::Thrown<System::IndexOutOfRangeException>);
    EXPECT_EQ(Display::get_displays().Length(), 0);
}

TEST_F(DisplayApiTest, AnUpdateReachesTheDelegateWhenOneIsSet)
{
    s_Fired = 0;
    Display::FireDisplaysUpdated();
    EXPECT_EQ(s_Fired, 0);
    Display::get_displays();
    Display::displaysUpdated = Display::DisplaysUpdatedDelegate::Bind<&CountFired>();
    ScriptingObjectPtr exception;
    ManagedInvocation::ForMethod(GetCoreScriptingClasses().displayFireDisplaysUpdated)
        .Invoke(&exception);
    EXPECT_EQ(s_Fired, 1);
    Display::displaysUpdated = nullptr;
}

TEST_F(DisplayApiTest, SizesComeFromTheShellByHandleAndTheMouseIsOnDisplayZero)
{
    Display::RecreateDisplayList(Array<void*>::Of({Handle(100), Handle(60)}));
    const Array<Quenix::Ref<Display>> displays = Display::get_displays();
    // No shell: nothing to ask.
    EXPECT_EQ(displays[0]->get_systemWidth(), 0);
    EXPECT_EQ(displays[0]->get_renderingHeight(), 0);

    SetScriptDisplaySizeFunctions(&SystemSize, &RenderingSize);
    EXPECT_EQ(displays[0]->get_systemWidth(), 100);
    EXPECT_EQ(displays[0]->get_systemHeight(), 200);
    EXPECT_EQ(displays[1]->get_renderingWidth(), 30);
    EXPECT_EQ(displays[1]->get_renderingHeight(), 60);

    const VeltaEngine::Vector3 at =
        Display::RelativeMouseAt(VeltaEngine::Vector3(12.7f, -3.9f, 5.0f));
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
}
} // namespace
