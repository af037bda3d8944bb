#pragma once

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRegistry.h"

// Brings the classes registered so far to where the engine has them after start-up: numbered,
// their messages declared, their class hooks run and the handled-message bits built.
inline void StartRegisteredClasses()
{
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    {
        // Other suites declare conflicting test messages on purpose; keep their reports quiet.
        ScopedLogCapture quiet;
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    }
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
}
