#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>

class AnimationState;

// One event of a clip: the method named functionName is called on the script components of
// the animated game object when playback passes time. The three pointers are set only while
// the event's handler runs.
struct AnimationEvent
{
    float time = 0;
    basic_string functionName;
    basic_string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    std::int32_t intParameter = 0;
    std::int32_t messageOptions = 0;
    AnimationState* stateSender = nullptr;
    const void* animatorStateInfo = nullptr;
    const void* animatorClipInfo = nullptr;

    static const char* TypeName() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
