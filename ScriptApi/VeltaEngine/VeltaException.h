#pragma once

#include "Platform/Quenix/SystemExceptions.h"

namespace VeltaEngine
{
// The engine's own exception type, raised by the engine and the script side for engine-level
// errors. Its constructors set HResult to 0x80004003.
class VeltaException : public System::Exception
{
    QUENIX_CLASS(VeltaException, System::Exception);

public:
    VeltaException();
    explicit VeltaException(const Quenix::String& message);
    VeltaException(const Quenix::String& message, const Quenix::Ref<System::Exception>& innerException);

protected:
    Quenix::String DefaultMessage() override;
};
} // namespace VeltaEngine
