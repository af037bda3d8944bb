#include "Runtime/Core/Utilities/GlobalCallbacks.h"

GlobalCallbacks& GetGlobalCallbacks()
{
    static constinit GlobalCallbacks callbacks;
    return callbacks;
}
