// The input steps of the player loop's default slots: the cursor-inside test against the
// screen, the per-frame input clearing and the reset after an event became used.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
class PlayerLoopInputStepsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), m_Saved.begin());
        std::fill(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), nullptr);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterModuleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        m_Input = static_cast<InputManager*>(
            ProduceObject(InputManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Input->ResetToDefaults();
        SetManagerInSlot(kInputManagerSlot, m_Input);
        GetIPhoneScreenState() = IPhoneScreenState();
        InitializeScreenManager();
        SetScreenSizeAndOrientation(640, 1136, 1);
        m_SavedBatchMode = IsBatchMode();
        SetBatchMode(false);
    }
    void TearDown() override
    {
        SetBatchMode(m_SavedBatchMode);
        ReleaseScreenManager();
        GetIPhoneScreenState() = IPhoneScreenState();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        DeleteObjectAndFree(m_Input);
        CleanupObjectModel();
        std::copy(m_Saved.begin(), m_Saved.end(), std::begin(PlayerLoopSlotTable));
    }

    // Only the given default slot runs.
    static void RunDefaultSlot(int slot)
    {
        InstallDefaultPlayerLoopCallbacks();
        PlayerLoopFunction function = PlayerLoopSlotTable[slot];
        ASSERT_NE(function, nullptr);
        function();
    }

    InputManager* m_Input = nullptr;

private:
    std::array<PlayerLoopFunction, kPlayerLoopSlotCount> m_Saved{};
    bool m_SavedBatchMode = false;
};

struct CursorCase
{
    float x;
    float y;
    bool inside;
};

TEST_F(PlayerLoopInputStepsTest, CursorInsideCountsTheScreenEdgesAsInside)
{
    const CursorCase cases[] = {
        {0.0f, 0.0f, true},      {640.0f, 1136.0f, true}, {320.0f, 500.0f, true},
        {-1.0f, 500.0f, false},  {320.0f, -0.5f, false},  {640.5f, 10.0f, false},
        {10.0f, 1137.0f, false},
    };
    for (const CursorCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        GetScreenManagerPointer()->SetIsFocused(!c.inside);
        m_Input->SetMousePosition(Vector2f(c.x, c.y));
        RunDefaultSlot(13);
        EXPECT_EQ(GetScreenManagerPointer()->GetIsFocused(), c.inside);
    }
}

TEST_F(PlayerLoopInputStepsTest, FrameInputIsClearedAfterTheFrame)
{
    m_Input->SetKeyState(97, true);
    m_Input->SetMouseDelta(Vector2f(3.0f, 4.0f));
    EXPECT_TRUE(m_Input->GetKeyDown(97));
    RunDefaultSlot(98);
    EXPECT_FALSE(m_Input->GetKeyDown(97));
    EXPECT_TRUE(m_Input->GetKey(97));
    EXPECT_EQ(m_Input->GetMouseDelta().x, 0.0f);
}

TEST_F(PlayerLoopInputStepsTest, InputResetsOnlyWhenAnEventBecameUsedDuringTheFrame)
{
    m_Input->SetKeyState(97, true);
    m_Input->SetEventUsed(true);
    RunDefaultSlot(49);
    RunDefaultSlot(101);
    EXPECT_TRUE(m_Input->GetKey(97)) << "used before the frame: nothing to reset";

    m_Input->SetEventUsed(false);
    RunDefaultSlot(49);
    m_Input->SetEventUsed(true);
    RunDefaultSlot(101);
    EXPECT_FALSE(m_Input->GetKey(97));
}
} // namespace
