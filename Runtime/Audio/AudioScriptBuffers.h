#pragma once

#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>
#include <mutex>

// The managed float arrays that the kit's callbacks hand to script code: the reader buffer of
// clips fed by a script and the filter buffer of script filters. Each caller holds the
// matching lock while it uses the array; Rebuild takes the filter lock first.
class AudioScriptBuffers
{
public:
    static constexpr std::int32_t kReaderLength = 4096;

    AudioScriptBuffers();
    ~AudioScriptBuffers();
    AudioScriptBuffers(const AudioScriptBuffers&) = delete;
    AudioScriptBuffers& operator=(const AudioScriptBuffers&) = delete;

    // Makes both arrays again: the reader array of 4096 floats and the filter array of the
    // kit's DSP buffer length times the larger of its output and maximum input channel counts.
    // Nothing while audio is off or the script runtime has no float class.
    void Rebuild();

    // The cached array when it has exactly `length` elements, else a new array of that length
    // (the cache keeps its own). Null when no array can be made.
    ScriptingObjectPtr GetReaderBuffer(std::int32_t length);
    ScriptingObjectPtr GetFilterBuffer(std::int32_t length);

    std::mutex& FilterLock() { return m_FilterLock; }
    std::mutex& ReaderLock() { return m_ReaderLock; }
    std::int32_t FilterLength() const { return m_FilterLength; }

private:
    static ScriptingObjectPtr CachedOrNew(ScriptingGCHandle handle, std::int32_t cachedLength,
                                          std::int32_t length);

    ScriptingGCHandle m_Reader = kScriptingNoGCHandle;
    std::int32_t m_ReaderLength = 0;
    ScriptingGCHandle m_Filter = kScriptingNoGCHandle;
    std::int32_t m_FilterLength = 0;
    std::mutex m_FilterLock;
    std::mutex m_ReaderLock;
};
