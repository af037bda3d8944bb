#pragma once

#include "Platform/PhysicsKit/KitErrors.h"

// The kit's error sink: every report but debug and performance warnings becomes an engine
// error prefixed "[Physics.PhysX] "; debug information is also logged as a plain line first.
class ErrorStream final : public Velta::Kit::KitErrorCallback
{
public:
    static constexpr int kBufferSize = 10240;
    void reportError(int code, const char* message, const char* file, int line) override;
};

ErrorStream& GetPhysicsErrorStream();
