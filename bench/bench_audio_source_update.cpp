// The per-frame 3D step of 256 audio sources (world position, finite-difference velocity, the
// distance to the listener, logarithmic rolloff, the spatial blend, spread and reverb send
// curves, doppler and a low-pass filter's cutoff on every fourth source) against a plain loop
// that computes the same distance gains from the same positions in an array. The engine side
// is the audio manager's step: the listener's update, the batch gathered from the sources and
// its one pass (the push of the values to channels is left out: these sources do not play).
// Target: at most 3x the plain loop.
//
// After the runs both sides' gains are compared.

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource3DBatch.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/support/RatioReporter.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kSources = 256;

std::vector<GameObject*> g_Objects;
std::vector<AudioSource*> g_Sources;
std::vector<Vector3f> g_Positions;
std::vector<float> g_EngineGains(kSources), g_PlainGains(kSources);
AudioListener* g_Listener = nullptr;

GameObject& Place(const Vector3f& position, const char* first, const char* second = nullptr)
{
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Audio", false, 0, "Transform", first, second, nullptr);
    static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
    gameObject->Activate();
    g_Objects.push_back(gameObject);
    return *gameObject;
}

void BuildScene()
{
    g_Listener = Place(Vector3f(0, 1, 0), "AudioListener").QueryComponent<AudioListener>();
    for (int i = 0; i < kSources; ++i)
    {
        const float angle = 0.37f * static_cast<float>(i);
        const float radius = 2.0f + static_cast<float>(i % 40);
        const Vector3f position(radius * std::cos(angle), 0.5f, radius * std::sin(angle));
        GameObject& object =
            Place(position, "AudioSource", i % 4 == 0 ? "AudioLowPassFilter" : nullptr);
        AudioSource* source = object.QueryComponent<AudioSource>();
        source->ResetToDefaults();
        // Fully 3D with a spread and reverb curve of several keys: they are evaluated.
        source->m_PanLevelCustomCurve.EraseKeys(0, 1);
        source->m_PanLevelCustomCurve.AddKey(MakeKeyframe(0, 1));
        source->m_SpreadCustomCurve.EraseKeys(0, 1);
        source->m_SpreadCustomCurve.AddKey(MakeKeyframe(0, 0));
        source->m_SpreadCustomCurve.AddKey(MakeKeyframe(1, 0.5f));
        source->m_ReverbZoneMixCustomCurve.EraseKeys(0, 1);
        source->m_ReverbZoneMixCustomCurve.AddKey(MakeKeyframe(0, 1));
        source->m_ReverbZoneMixCustomCurve.AddKey(MakeKeyframe(1, 0));
        g_Sources.push_back(source);
        g_Positions.push_back(position);
    }
}

void BM_AudioSourceUpdate3D(benchmark::State& state)
{
    const AudioManager* manager = GetAudioManagerPointer();
    AudioSource3DBatch batch;
    for (auto _ : state)
    {
        g_Listener->Update3D();
        batch.Clear();
        for (AudioSource* source : g_Sources)
            batch.Add(*source);
        batch.Step(AudioSource3DFrame::Current(manager));
        benchmark::DoNotOptimize(&batch.GetValues(0));
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kSources; ++i)
        g_EngineGains[i] = batch.GetValues(i).rolloffGain;
}
BENCHMARK(BM_AudioSourceUpdate3D);

void BM_PlainDistanceGains(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Vector3f listener = g_Listener->GetPosition();
        for (int i = 0; i < kSources; ++i)
        {
            const float distance = Magnitude(g_Positions[i] - listener);
            g_PlainGains[i] = std::min(1.0f, 1.0f / std::max(distance, 0.000001f));
        }
        benchmark::DoNotOptimize(g_PlainGains.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainDistanceGains);
} // namespace

int main(int argc, char** argv)
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterAudioClasses();
    StartRegisteredClasses();
    auto* manager = static_cast<AudioManager*>(
        ProduceObject(AudioManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    manager->ResetToDefaults();
    SetManagerInSlot(kAudioManagerSlot, manager);
    BuildScene();

    RatioReporter reporter;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    if (ran)
    {
        int agree = 0;
        for (int i = 0; i < kSources; ++i)
            agree += std::fabs(g_EngineGains[i] - g_PlainGains[i]) < 1e-5f;
        std::printf("sources whose gains agree: %d of %d\n", agree, kSources);
        reporter.CheckResult("both sides compute the same distance gains", agree == kSources);
        reporter.CheckAtMost("3D update of 256 sources: ratio_vs_plain_distance_gains",
                             reporter.Ratio("BM_AudioSourceUpdate3D", "BM_PlainDistanceGains"),
                             3.0);
    }
    for (GameObject* gameObject : g_Objects)
        DestroyGameObjectHierarchy(*gameObject);
    SetManagerInSlot(kAudioManagerSlot, nullptr);
    DeleteObjectAndFree(manager);
    CleanupObjectModel();
    return ran ? reporter.ExitCode() : 1;
}
