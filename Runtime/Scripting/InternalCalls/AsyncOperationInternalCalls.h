#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class AsyncOperation;

// The native side of the script class VeltaEngine.AsyncOperation, whose first field holds the
// engine operation. A null script object or operation raises NullReferenceException "GetRef",
// except in InternalDestroy, which then does nothing. Main thread only.

// A new script operation (no constructor runs) that takes over the caller's reference; null for
// a null operation.
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation);
// The same with a script class derived from AsyncOperation (a bundle request's).
ScriptingObjectPtr WrapAsyncOperationAs(AsyncOperation* operation,
                                        const ScriptingClass* scriptClass);
// The engine operation of a script operation, or NullReferenceException "GetRef".
AsyncOperation& UnwrapAsyncOperation(ScriptingObject* self);

void AsyncOperation_InternalDestroy(ScriptingObject* self);
bool AsyncOperation_get_isDone(ScriptingObject* self);
float AsyncOperation_get_progress(ScriptingObject* self);
std::int32_t AsyncOperation_get_priority(ScriptingObject* self);
void AsyncOperation_set_priority(ScriptingObject* self, std::int32_t priority);
bool AsyncOperation_get_allowSceneActivation(ScriptingObject* self);
void AsyncOperation_set_allowSceneActivation(ScriptingObject* self, bool allow);
