#include "Runtime/Audio/AudioScriptBuffers.h"

#include "Platform/Quenix/Object.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

namespace
{
ScriptingObjectPtr NewFloatArray(std::int32_t length)
{
    if (!ScriptingRuntimeIsRunning() || GetCorlibTypes().single == nullptr || length < 0)
        return ScriptingObjectPtr();
    return ScriptingArrayNew(GetCorlibTypes().single, length);
}

void Replace(ScriptingGCHandle& handle, std::int32_t& length, std::int32_t newLength)
{
    ScriptingGCHandleFree(handle);
    handle = kScriptingNoGCHandle;
    length = 0;
    ScriptingObjectPtr array = NewFloatArray(newLength);
    if (array == nullptr)
        return;
    handle = ScriptingGCHandleNewStrong(array.Get());
    length = newLength;
}
} // namespace

AudioScriptBuffers::AudioScriptBuffers()
{
    Rebuild();
}

AudioScriptBuffers::~AudioScriptBuffers()
{
    ScriptingGCHandleFree(m_Reader);
    ScriptingGCHandleFree(m_Filter);
}

void AudioScriptBuffers::Rebuild()
{
    AudioManager* manager = GetAudioManagerPointer();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    // The kit is asked before the locks are taken: its mixer thread holds the kit's lock while
    // it waits for the filter lock.
    unsigned int blockLength = 0;
    int buffers = 0, rate = 0, outputs = 0, maxInputs = 0, bits = 0;
    Velta::SoundKit::SoundFormat format{};
    Velta::SoundKit::ResampleMethod resample{};
    manager->GetKitSystem()->getDSPBufferSize(&blockLength, &buffers);
    manager->GetKitSystem()->getSoftwareFormat(&rate, &format, &outputs, &maxInputs, &resample, &bits);
    std::lock_guard<std::mutex> filterGuard(m_FilterLock);
    std::lock_guard<std::mutex> readerGuard(m_ReaderLock);
    Replace(m_Reader, m_ReaderLength, kReaderLength);
    Replace(m_Filter, m_FilterLength, static_cast<std::int32_t>(blockLength) * std::max(outputs, maxInputs));
}

ScriptingObjectPtr AudioScriptBuffers::CachedOrNew(ScriptingGCHandle handle, std::int32_t cachedLength,
                                                   std::int32_t length)
{
    if (cachedLength == length)
        if (ScriptingObject* cached = ScriptingGCHandleTarget(handle))
            return ScriptingObjectPtr(cached);
    return NewFloatArray(length);
}

ScriptingObjectPtr AudioScriptBuffers::GetReaderBuffer(std::int32_t length)
{
    return CachedOrNew(m_Reader, m_ReaderLength, length);
}

ScriptingObjectPtr AudioScriptBuffers::GetFilterBuffer(std::int32_t length)
{
    return CachedOrNew(m_Filter, m_FilterLength, length);
}
