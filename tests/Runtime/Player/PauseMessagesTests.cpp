#include "Runtime/Player/PlatformEntryPoints.h"

#include "Runtime/Player/EngineStartup.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ApplicationMessages.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleClassRegistration.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<bool> g_Pauses;
int g_Focus = 0;

// A scene component that records "OnApplicationPause" and "OnApplicationFocus", as a script does.
class PauseListener final : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    using Velta::Component::Component;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    static void OnPause(Object*, std::int32_t, MessageData& data)
    {
        g_Pauses.push_back(data.GetData<bool>());
    }
    static void OnFocus(Object*, std::int32_t, MessageData&) { ++g_Focus; }
    static void InitializeClass()
    {
        GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, OnApplicationPauseMessage(),
                                                    &OnPause, nullptr);
        GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, OnApplicationFocusMessage(),
                                                    &OnFocus, nullptr);
    }

protected:
    ~PauseListener() override = default;
};
TypeRecord PauseListener::s_TypeRecord;

Object* Make(const char* className)
{
    return ProduceObject(*FindTypeByName(className), 0, kMemBaseObject, kCreateObjectDefault);
}

class PauseMessagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterModuleClasses();
        ClassRegistrationDescriptor descriptor = DescribeClass(
            PauseListener::s_TypeRecord, &Velta::Component::s_TypeRecord,
            &ProduceInstanceOf<PauseListener>, "PauseListener", 91302, sizeof(PauseListener));
        descriptor.initializeClass = &PauseListener::InitializeClass;
        GetTypeRegistry()->Register(descriptor);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        {
            ScopedLogCapture quiet;
            GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        }
        ResolveManagerTypeRecords();
        GetTypeRegistry()->InitializeAllClasses();
        GetMessageHandlerRegistry().BuildHandledBits();
        SetManagerInSlot(kPlayerSettingsSlot, static_cast<GameManager*>(Make("PlayerSettings")));
        SetManagerInSlot(kBuildSettingsSlot, static_cast<GameManager*>(Make("BuildSettings")));
        GameObject* gameObject = static_cast<GameObject*>(Make("GameObject"));
        gameObject->ResetToDefaults();
        gameObject->AddComponentPair(*static_cast<Velta::Component*>(Make("PauseListener")));
        gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
        gameObject->Activate();
        g_Pauses.clear();
        g_Focus = 0;
        ResetPlatformEntryState();
        SetPlayerState(kPlayerRunning);
    }
    void TearDown() override
    {
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        std::vector<Object*> objects;
        CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
        for (Object* object : objects)
            DeleteObjectAndFree(object);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
        SetPlayerState(kPlayerRunning);
        ResetPlatformEntryState();
    }
};

TEST_F(PauseMessagesTest, AResignationSendsOnePauseInTheNextFrameAndThePauseDoesNotRepeatIt)
{
    BeforePauseEntry();
    EXPECT_TRUE(g_Pauses.empty());
    DeliverPendingApplicationNotifications();
    VeltaPause(1);
    EXPECT_EQ(g_Pauses, std::vector<bool>{true});
    EXPECT_TRUE(IsPlayerPaused());
    // The resume: queued, then delivered once.
    AfterResumeEntry();
    VeltaPause(0);
    EXPECT_FALSE(IsPlayerPaused());
    DeliverPendingApplicationNotifications();
    EXPECT_EQ(g_Pauses, (std::vector<bool>{true, false}));
}

TEST_F(PauseMessagesTest, PausingTwiceSendsTheMessageTwiceButChangesTheStateOnce)
{
    VeltaPause(1);
    VeltaPause(1);
    EXPECT_EQ(g_Pauses, (std::vector<bool>{true, true}));
    EXPECT_TRUE(IsPlayerPaused());
    // A device's pause request while paused changes nothing.
    SetPlayerPause(kPlayerPausedByDevice, true);
    EXPECT_EQ(GetPlayerState(), kPlayerPaused);
}

TEST_F(PauseMessagesTest, FocusReachesEveryGameObject)
{
    SetApplicationFocus(false);
    SetApplicationFocus(true);
    EXPECT_EQ(g_Focus, 2);
}
} // namespace
