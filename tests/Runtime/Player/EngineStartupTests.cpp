#include "Runtime/Player/EngineStartup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ApplicationMessages.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureGlobalSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
int g_QuitMessages = 0;
bool g_CancelQuit = false;

// A scene component whose "OnApplicationQuit" handler may keep the player running, as a
// script that calls the cancel does.
class QuitListener final : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    using Velta::Component::Component;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    static void OnApplicationQuit(Object*, std::int32_t, MessageData&)
    {
        ++g_QuitMessages;
        if (g_CancelQuit)
            GetInputManagerInstance()->CancelQuit();
    }
    static void InitializeClass()
    {
        GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, OnApplicationQuitMessage(),
                                                    &OnApplicationQuit, nullptr);
    }

protected:
    ~QuitListener() override = default;
};
TypeRecord QuitListener::s_TypeRecord;

void RegisterQuitListener()
{
    ClassRegistrationDescriptor descriptor = DescribeClass(
        QuitListener::s_TypeRecord, &Velta::Component::s_TypeRecord,
        &ProduceInstanceOf<QuitListener>, "QuitListener", 91301, sizeof(QuitListener));
    descriptor.initializeClass = &QuitListener::InitializeClass;
    GetTypeRegistry()->Register(descriptor);
}

Object* Make(const char* className)
{
    return ProduceObject(*FindTypeByName(className), 0, kMemBaseObject, kCreateObjectDefault);
}

class PlayerQuitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterModuleClasses();
        RegisterQuitListener();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        {
            ScopedLogCapture quiet;
            GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        }
        ResolveManagerTypeRecords();
        GetTypeRegistry()->InitializeAllClasses();
        GetMessageHandlerRegistry().BuildHandledBits();
        g_QuitMessages = 0;
        g_CancelQuit = false;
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
    }

    static void LoadManagers()
    {
        SetManagerInSlot(kPlayerSettingsSlot, static_cast<GameManager*>(Make("PlayerSettings")));
        SetManagerInSlot(kInputManagerSlot, static_cast<GameManager*>(Make("InputManager")));
    }
    static void MakeListeningGameObject()
    {
        GameObject* gameObject = static_cast<GameObject*>(Make("GameObject"));
        gameObject->ResetToDefaults();
        gameObject->AddComponentPair(*static_cast<Velta::Component*>(Make("QuitListener")));
        gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
        gameObject->Activate();
    }
};

TEST_F(PlayerQuitTest, WithoutGlobalManagersTheQuitStandsUnasked)
{
    MakeListeningGameObject();
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_EQ(g_QuitMessages, 0);
}

TEST_F(PlayerQuitTest, QuitMessageReachesTheSceneAndTheQuitStands)
{
    LoadManagers();
    MakeListeningGameObject();
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_EQ(g_QuitMessages, 1);
    EXPECT_TRUE(GetInputManagerInstance()->ShouldQuit());
}

TEST_F(PlayerQuitTest, ScriptThatCancelsKeepsThePlayerRunningUnlessTheQuitIsForced)
{
    LoadManagers();
    MakeListeningGameObject();
    g_CancelQuit = true;
    EXPECT_FALSE(PlayerCleanup(false));
    EXPECT_EQ(GetPlayerState(), kPlayerRunning);
    // Nothing was torn down: the managers are still there.
    EXPECT_NE(GetInputManagerInstance(), nullptr);
    EXPECT_TRUE(NotifyPlayerQuit(true));
    EXPECT_EQ(g_QuitMessages, 2);
}
TEST_F(PlayerQuitTest, ShutdownDestroysTheSceneTheAssetsAndEveryManager)
{
    LoadManagers();
    MakeListeningGameObject();
    Object* asset = Make("PreloadData");
    asset->SetIsPersistent(true);
    Object* kept = Make("PreloadData");
    kept->SetHideFlags(1u << 2);

    DestroyAllObjectsAtShutdown();
    std::vector<Object*> left;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, left, false);
    EXPECT_TRUE(left.empty());
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(ManagerFromSlot(slot), nullptr) << slot;
}

Camera* MakeLoadedCamera()
{
    GameObject* gameObject = static_cast<GameObject*>(Make("GameObject"));
    gameObject->ResetToDefaults();
    gameObject->SetIsPersistent(true);
    Camera* camera = static_cast<Camera*>(Make("Camera"));
    camera->ResetToDefaults();
    camera->SetIsPersistent(true);
    gameObject->AddComponentPair(*camera);
    return camera;
}

RenderTexture* MakeLoadedRenderTexture()
{
    Object* texture = Make("RenderTexture");
    texture->SetIsPersistent(true);
    return static_cast<RenderTexture*>(texture);
}

// A loaded scene's camera that still targets a loaded render texture: the camera goes before
// the texture whichever of them has the lower instance id, so the texture is never released
// under an enabled camera.
TEST_F(PlayerQuitTest, ShutdownDeletesACameraBeforeTheRenderTextureItTargets)
{
    for (const bool textureFirst : {true, false})
    {
        RenderTexture* texture = textureFirst ? MakeLoadedRenderTexture() : nullptr;
        Camera* camera = MakeLoadedCamera();
        if (texture == nullptr)
            texture = MakeLoadedRenderTexture();
        camera->SetTargetTexture(texture);
        ASSERT_TRUE(camera->GetEnabled());

        ScopedLogCapture capture;
        DestroyAllObjectsAtShutdown();
        EXPECT_FALSE(
            capture.Contains("Releasing render texture that is set as Camera.targetTexture!"))
            << "texture made first: " << textureFirst;
        std::vector<Object*> left;
        CollectObjectsOfTypeRecord(Object::s_TypeRecord, left, false);
        EXPECT_TRUE(left.empty());
    }
}

// Textures that are plain numbers; the host remembers which were destroyed.
class NumberedTextureHost : public TempRenderTextureHost
{
public:
    std::int32_t CreateTexture(const RenderTextureDesc&, const char*, bool) override
    {
        return ++created;
    }
    bool TextureExists(std::int32_t id) override
    {
        return std::find(destroyed.begin(), destroyed.end(), id) == destroyed.end();
    }
    void DestroyTexture(std::int32_t id) override { destroyed.push_back(id); }
    void PrepareForReuse(std::int32_t, bool) override {}
    bool CurrentCameraPixelSize(std::int32_t&, std::int32_t&) override { return false; }
    std::int32_t DefaultColorFormat() override { return 0; }
    std::int32_t DefaultHdrColorFormat() override { return 2; }
    bool LinearColorSpace() override { return false; }
    std::int32_t created = 0;
    std::vector<std::int32_t> destroyed;
};

// A pool with one texture handed out (1) and one handed back (2).
class TempTexturePoolTest : public PlayerQuitTest
{
protected:
    void SetUp() override
    {
        PlayerQuitTest::SetUp();
        CreateTempRenderTexturePool(m_Host);
        m_Pool = GetTempRenderTexturePool();
        ASSERT_EQ(m_Pool->Acquire(64, 64, 0, 0, 0, 1, 0, 1), 1);
        ASSERT_EQ(m_Pool->Acquire(64, 64, 0, 0, 0, 1, 0, 1), 2);
        m_Pool->Release(2);
    }
    void TearDown() override
    {
        DestroyTempRenderTexturePool();
        PlayerQuitTest::TearDown();
    }
    NumberedTextureHost m_Host;
    TempRenderTexturePool* m_Pool = nullptr;
};

TEST_F(TempTexturePoolTest, TheFrameSlotDestroysAFreeTextureAtItsSixteenthCollection)
{
    for (int frame = 0; frame < 15; ++frame)
        TrimTemporaryRenderTextures();
    EXPECT_TRUE(m_Host.destroyed.empty());
    TrimTemporaryRenderTextures();
    EXPECT_EQ(m_Host.destroyed, std::vector<std::int32_t>{2});
    EXPECT_EQ(m_Pool->HandedOutCount(), 1u);
}

TEST_F(TempTexturePoolTest, ASceneLoadDestroysEveryFreeTextureAndReappliesTheQualityLevel)
{
    auto* quality = static_cast<QualitySettings*>(Make("QualitySettings"));
    quality->Levels() = QualitySettings::CreateDefaultLevels();
    for (QualitySetting& level : quality->Levels())
        level.textureQuality = 3;
    SetManagerInSlot(kQualitySettingsSlot, quality);
    Texture::SetMasterTextureLimit(0, false);

    AfterLevelLoaded();
    EXPECT_EQ(m_Host.destroyed, std::vector<std::int32_t>{2});
    EXPECT_EQ(m_Pool->FreeCount(), 0u);
    EXPECT_EQ(m_Pool->HandedOutCount(), 1u);
    EXPECT_EQ(GetTextureGlobalSettings().masterTextureLimit, 3);
    Texture::SetMasterTextureLimit(0, false);
}

TEST_F(TempTexturePoolTest, ShutdownDestroysHandedOutAndFreeTextures)
{
    DestroyAllObjectsAtShutdown();
    std::sort(m_Host.destroyed.begin(), m_Host.destroyed.end());
    EXPECT_EQ(m_Host.destroyed, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(m_Pool->FreeCount(), 0u);
    EXPECT_EQ(m_Pool->HandedOutCount(), 0u);
}
} // namespace
