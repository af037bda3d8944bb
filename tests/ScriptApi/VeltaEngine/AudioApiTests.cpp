#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/AudioClip.h"
#include "ScriptApi/VeltaEngine/AudioSource.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using VeltaEngine::AudioClip;
using VeltaEngine::AudioSettings;
using VeltaEngine::AudioSource;

namespace
{
using AudioApiTest = ScriptingBridgeTest;

// Every member reaches its engine call: a handle without an engine source raises the empty
// NullReferenceException of the engine side, not a missing method.
TEST_F(AudioApiTest, EveryMemberOfAHandleWithoutASourceReachesItsEngineCall)
{
    Quenix::Ref<AudioSource> source = Quenix::New<AudioSource>();
    Quenix::Ref<AudioClip> clip = Quenix::New<AudioClip>();
    const std::pair<std::string, std::string> unbound{"NullReferenceException", ""};
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"get_volume", [&] { source->get_volume(); }},
        {"set_volume", [&] { source->set_volume(0.5f); }},
        {"set_pitch", [&] { source->set_pitch(2.0f); }},
        {"get_clip", [&] { source->get_clip(); }},
        {"set_clip", [&] { source->set_clip(clip); }},
        {"Play", [&] { source->Play(); }},
        {"Play(delay)", [&] { source->Play(44100); }},
        {"PlayDelayed", [&] { source->PlayDelayed(1.0f); }},
        {"Stop", [&] { source->Stop(); }},
        {"Pause", [&] { source->Pause(); }},
        {"UnPause", [&] { source->UnPause(); }},
        {"get_isPlaying", [&] { source->get_isPlaying(); }},
        {"PlayOneShot", [&] { source->PlayOneShot(clip, 1.0f); }},
        {"set_loop", [&] { source->set_loop(true); }},
        {"set_playOnAwake", [&] { source->set_playOnAwake(false); }},
        {"set_priority", [&] { source->set_priority(3); }},
        {"UnloadAudioData", [&] { clip->UnloadAudioData(); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(RaisedBy(call), unbound) << name;
}

TEST_F(AudioApiTest, ClipCallbacksRelayToEveryCombinedDelegateInOrder)
{
    Quenix::Ref<AudioClip> clip = Quenix::New<AudioClip>();
    Quenix::Array<float> samples = Quenix::Array<float>::Of({7.0f, 7.0f});
    clip->InvokePCMReaderCallback_Internal(samples);
    clip->InvokePCMSetPositionCallback_Internal(12);
    EXPECT_EQ(samples[0], 7.0f) << "no reader: the array is left alone";

    std::vector<std::string> calls;
    clip->m_PCMReaderCallback = AudioClip::PCMReaderCallback::From([&](Quenix::Array<float> data) {
        calls.push_back("first");
        data[0] = 0.25f;
    });
    clip->m_PCMReaderCallback += AudioClip::PCMReaderCallback::From([&](Quenix::Array<float> data) {
        calls.push_back("second");
        data[1] = data[0] * 2;
    });
    clip->m_PCMSetPositionCallback = AudioClip::PCMSetPositionCallback::From(
        [&](std::int32_t position) { calls.push_back("seek " + std::to_string(position)); });
    clip->InvokePCMReaderCallback_Internal(samples);
    clip->InvokePCMSetPositionCallback_Internal(4096);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "seek 4096"}));
    EXPECT_EQ(samples[0], 0.25f);
    EXPECT_EQ(samples[1], 0.5f);
    clip->m_PCMReaderCallback = nullptr;
    clip->m_PCMSetPositionCallback = nullptr;
}

TEST_F(AudioApiTest, ConfigurationChangesReachTheSubscribers)
{
    AudioSettings::InvokeOnAudioConfigurationChanged(true); // nobody listens yet
    std::vector<bool> heard;
    const auto handler = AudioSettings::AudioConfigurationChangeHandler::From(
        [&](bool deviceWasChanged) { heard.push_back(deviceWasChanged); });
    AudioSettings::OnAudioConfigurationChanged += handler;
    AudioSettings::InvokeOnAudioConfigurationChanged(false);
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    AudioSettings::OnAudioConfigurationChanged -= handler;
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}
} // namespace
