#include "Runtime/Core/Utilities/CallbackArray.h"

#include "Runtime/Core/Log/LogAssert.h"

void ReportCallbackArrayFull()
{
    EmitLogEntry("Callback registration failed. Increase kMaxCallback.", 0, "", __LINE__,
                 kLogFlagsSevereError, 0, 0, nullptr);
}
