#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"

class ShaderPropertySheet;

// A recorded run of device commands that can be played again, each time with the current
// values of the shader properties it uses. Shared between the recording thread and the render
// thread by reference count; the last holder frees it.
class GfxDisplayList : public ThreadSharedObject
{
public:
    explicit GfxDisplayList(MemLabelIdentifier label) : ThreadSharedObject(label) {}

    // Plays the list with the values the sheet and the device hold now.
    virtual void Call(const ShaderPropertySheet* sheet) = 0;

protected:
    ~GfxDisplayList() override = default;
};
