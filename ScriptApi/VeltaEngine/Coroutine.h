#pragma once

#include "ScriptApi/VeltaEngine/YieldInstruction.h"

namespace VeltaEngine
{
// The handle of a running coroutine. Its one field is the engine record's address, set by the
// engine when it makes the handle; releasing the handle lets the engine free an ended record.
class Coroutine : public YieldInstruction
{
    QUENIX_CLASS(Coroutine, YieldInstruction);

public:
    Coroutine() = default;
    ~Coroutine() override;

    void ReleaseCoroutine();

    void* m_Ptr = nullptr;
};
} // namespace VeltaEngine
