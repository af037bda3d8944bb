#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "tests/Runtime/Audio/AudioFixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
int g_Notices = 0;
AudioManager* g_Notified = nullptr;

void CountNotice()
{
    ++g_Notices;
}

// A listener that changes the configuration again on every notice.
void ChangeAgain()
{
    ++g_Notices;
    g_Notified->MarkConfigurationChanged(false);
    g_Notified->DeliverConfigurationChanged();
}

class AudioOutputDeviceTest : public AudioFixture
{
protected:
    void TearDown() override
    {
        GetGlobalCallbacks().audioConfigurationChanged.Unregister(&CountNotice);
        GetGlobalCallbacks().audioConfigurationChanged.Unregister(&ChangeAgain);
        g_Notices = 0;
        g_Notified = nullptr;
        m_Manager->ShutdownKitSystem();
        AudioFixture::TearDown();
    }

    AudioModule m_Module;
};
} // namespace

// Without a kit there are no devices; on the null output there is one, chosen by its identity
// or by none, and an identity no device has is refused. Choosing the device in use changes
// nothing, so nobody is told of a change.
TEST_F(AudioOutputDeviceTest, DevicesAreChosenByTheirIdentity)
{
    const std::uint8_t unknown[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(m_Module.GetOutputDeviceCount(), 0);
    EXPECT_FALSE(m_Module.SelectOutputDevice(nullptr));

    ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputNoSoundNRT, nullptr));
    GetGlobalCallbacks().audioConfigurationChanged.Register(&CountNotice);
    EXPECT_EQ(m_Module.GetOutputDeviceCount(), 1);
    EXPECT_TRUE(m_Module.SelectOutputDevice(nullptr));
    Velta::SoundKit::Guid first{};
    ASSERT_EQ(m_Manager->GetKitSystem()->getDriverInfo(0, nullptr, 0, &first), Velta::SoundKit::kOk);
    EXPECT_TRUE(m_Module.SelectOutputDevice(reinterpret_cast<const std::uint8_t*>(&first)));
    EXPECT_FALSE(m_Module.SelectOutputDevice(unknown));
    m_Manager->Update();
    EXPECT_EQ(g_Notices, 0);

    m_Module.SetPreferredOutputDevice(unknown);
    EXPECT_EQ(std::memcmp(m_Manager->GetRequestedDriverGuid(), unknown, 16), 0);
    m_Module.SetPreferredOutputDevice(nullptr);
    EXPECT_EQ(m_Manager->GetRequestedDriverGuid()[0], 0);
    m_Module.SetPreferredOutputDevice(unknown);
    m_Manager->ResetToDefaults();
    EXPECT_EQ(m_Manager->GetRequestedDriverGuid()[15], 0);
}

// A change is told once, at the next update; listeners that change the configuration again are
// told two levels deep, then the recursion is stopped with its message.
TEST_F(AudioOutputDeviceTest, ConfigurationChangesAreToldOnceAndRecursionStops)
{
    ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputNoSoundNRT, nullptr));
    GetGlobalCallbacks().audioConfigurationChanged.Register(&CountNotice);
    m_Manager->MarkConfigurationChanged(true);
    m_Manager->Update();
    m_Manager->Update();
    EXPECT_EQ(g_Notices, 1);

    GetGlobalCallbacks().audioConfigurationChanged.Unregister(&CountNotice);
    GetGlobalCallbacks().audioConfigurationChanged.Register(&ChangeAgain);
    g_Notified = m_Manager;
    g_Notices = 0;
    ScopedLogCapture capture;
    m_Manager->MarkConfigurationChanged(false);
    m_Manager->DeliverConfigurationChanged();
    EXPECT_EQ(g_Notices, 2);
    EXPECT_TRUE(capture.Contains("It appears that OnAudioConfigurationChanged is being called "
                                 "recursively and therefore the calls have been aborted after two "
                                 "recursions."));
}

// On SDL2's output, a device added or removed selects the device in use again by its identity,
// which is told to the listeners as a change caused by the device at the next update.
TEST_F(AudioOutputDeviceTest, ADeviceListChangeIsToldAsADeviceChange)
{
    // There is no sound device on the test machines; the suite's tests are run one by one too.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputSDL, nullptr));
    GetGlobalCallbacks().audioConfigurationChanged.Register(&CountNotice);
    m_Manager->Update();
    EXPECT_EQ(g_Notices, 0);
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEADDED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    m_Manager->Update();
    m_Manager->Update();
    EXPECT_EQ(g_Notices, 1);
    EXPECT_FALSE(m_Manager->IsDeviceLost());
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
}

// The other kinds of the kit's system callback: a changed recording list answers 37 when asked
// with data, everything else 0.
TEST_F(AudioOutputDeviceTest, OtherSystemCallbacksAnswerAsTheKitExpects)
{
    ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputNoSoundNRT, nullptr));
    Velta::SoundKit::System* system = m_Manager->GetKitSystem();
    int data = 0;
    EXPECT_EQ(KitSystemCallback(system, Velta::SoundKit::kSystemCallbackRecordListChanged, nullptr, &data),
              37);
    EXPECT_EQ(KitSystemCallback(system, Velta::SoundKit::kSystemCallbackRecordListChanged, nullptr,
                                              nullptr),
              0);
    EXPECT_EQ(KitSystemCallback(system, Velta::SoundKit::kSystemCallbackThreadCreated, nullptr, &data), 0);
}
