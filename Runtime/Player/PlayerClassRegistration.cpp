#include "Runtime/Player/PlayerClassRegistration.h"

#include "Runtime/Player/TimeManager.h"

void RegisterPlayerClasses()
{
    RegisterTimeManagerClass();
}
