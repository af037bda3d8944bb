#include "Runtime/Scripting/InternalCalls/PlayableHandleCheck.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

Playable& CheckPlayableHandle(const PlayableHandle* handle)
{
    if (handle != nullptr && handle->version == 0)
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid "
                               "playable, please use the appropriate Create method");
    if (handle != nullptr && handle->record != nullptr)
    {
        if (Playable* playable = handle->Get())
            return *playable;
        RaiseInvalidOperationException(
            "The playable passed as an argument is invalid. It may have been deleted.");
    }
    RaiseArgumentNullException("The playable passed as an argument is null. Call IsValid() on "
                               "playables to verify that they are valid before you use them.");
}
