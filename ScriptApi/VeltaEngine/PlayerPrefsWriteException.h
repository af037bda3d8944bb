#pragma once

#include "Platform/Quenix/SystemExceptions.h"

namespace VeltaEngine
{
// Raised when the preferences store refuses a write.
class PlayerPrefsWriteException : public System::Exception
{
    QUENIX_CLASS(PlayerPrefsWriteException, System::Exception);

public:
    explicit PlayerPrefsWriteException(const Quenix::String& message) : System::Exception(message) {}
};
} // namespace VeltaEngine
