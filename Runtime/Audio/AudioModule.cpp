#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptCallbackTable.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"

#include <new>

namespace
{
AudioModule* g_Module = nullptr;

void AudioFixedUpdateSlot()
{
    if (IsWorldPlayingThisFrame() && g_Module)
        g_Module->FixedUpdate();
}

void AudioUpdateSlot()
{
    if (g_Module)
        g_Module->Update();
}
} // namespace

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->SetListenerPause(paused);
}

void AudioModule::SetPlayerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->SetPlayerPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->Update();
}

bool AudioModule::IsAudioDisabled()
{
    return IsAudioDisabledForProcess();
}

void InitializeAudioModuleInterface()
{
    if (g_Module)
        return;
    void* memory = LabelAllocate(sizeof(AudioModule), 16, kMemAudio, 0, __FILE__, __LINE__);
    g_Module = new (memory) AudioModule();
    SetIAudioInterface(g_Module);
    PlayerLoopSlotTable[kAudioFixedUpdateSlot] = &AudioFixedUpdateSlot;
    PlayerLoopSlotTable[kAudioUpdateSlot] = &AudioUpdateSlot;
}

void CleanupAudioModuleInterface()
{
    ResetScriptCallbackTable();
    if (!g_Module)
        return;
    PlayerLoopSlotTable[kAudioFixedUpdateSlot] = nullptr;
    PlayerLoopSlotTable[kAudioUpdateSlot] = nullptr;
    SetIAudioInterface(nullptr);
    g_Module->~AudioModule();
    LabelFree(g_Module, kMemAudio);
    g_Module = nullptr;
}
