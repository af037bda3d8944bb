#pragma once

#include "ScriptApi/VeltaEngine/YieldInstruction.h"

#include <cstdint>

namespace VeltaEngine
{
// A load or other engine work that completes over several frames; a coroutine that yields it
// resumes when it is done. The engine makes these objects; each holds one reference to its
// engine operation and gives it back when it goes.
class AsyncOperation : public YieldInstruction
{
    QUENIX_CLASS(AsyncOperation, YieldInstruction);

public:
    AsyncOperation() = default;
    ~AsyncOperation() override;

    bool get_isDone();
    // 0 to 1.
    float get_progress();
    std::int32_t get_priority();
    void set_priority(std::int32_t value);
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool value);

    // The engine operation's address, set by the engine.
    void* m_Ptr = nullptr;

private:
    void InternalDestroy();
};
} // namespace VeltaEngine
