#include "Runtime/Core/Utilities/InitCleanup.h"

#include "Runtime/Core/Utilities/InitCleanupTable.h"

void RegisterInitCleanupPair(InitCleanupFunction initFunction, InitCleanupFunction cleanupFunction,
                             int order, void* context)
{
    GetInitCleanupTable().Register(initFunction, cleanupFunction, order, context);
}

void RunInitFunctions()
{
    GetInitCleanupTable().RunInitFunctions();
}

void RunCleanupFunctions()
{
    GetInitCleanupTable().RunCleanupFunctions();
}
