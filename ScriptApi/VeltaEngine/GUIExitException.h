#pragma once

#include "Platform/Quenix/SystemExceptions.h"

namespace VeltaEngine
{
// Thrown by GUI code to abandon the current GUI pass; the end of the pass recognises it and
// does not report it.
class GUIExitException : public System::Exception
{
    QUENIX_CLASS(GUIExitException, System::Exception);

public:
    GUIExitException() = default;
};
} // namespace VeltaEngine
