#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation)
{
    return WrapAsyncOperationAs(operation, GetCoreScriptingClasses().asyncOperation);
}

ScriptingObjectPtr WrapAsyncOperationAs(AsyncOperation* operation,
                                        const ScriptingClass* scriptClass)
{
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = ScriptingObjectNew(scriptClass);
    if (wrapper.Get() == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    SetScriptingObjectFirstField(wrapper.Get(), operation);
    return wrapper;
}

AsyncOperation& UnwrapAsyncOperation(ScriptingObject* self)
{
    auto* operation = ScriptingObjectFirstField<AsyncOperation*>(self);
    if (operation == nullptr)
        RaiseNullReferenceException("GetRef");
    return *operation;
}

void AsyncOperation_InternalDestroy(ScriptingObject* self)
{
    if (auto* operation = ScriptingObjectFirstField<AsyncOperation*>(self))
        operation->Release();
}

bool AsyncOperation_get_isDone(ScriptingObject* self)
{
    return UnwrapAsyncOperation(self).IsDone();
}

float AsyncOperation_get_progress(ScriptingObject* self)
{
    return UnwrapAsyncOperation(self).GetProgress();
}

std::int32_t AsyncOperation_get_priority(ScriptingObject* self)
{
    return UnwrapAsyncOperation(self).GetPriority();
}

void AsyncOperation_set_priority(ScriptingObject* self, std::int32_t priority)
{
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    UnwrapAsyncOperation(self).SetPriority(priority);
}

bool AsyncOperation_get_allowSceneActivation(ScriptingObject* self)
{
    return UnwrapAsyncOperation(self).GetAllowSceneActivation();
}

void AsyncOperation_set_allowSceneActivation(ScriptingObject* self, bool allow)
{
    UnwrapAsyncOperation(self).SetAllowSceneActivation(allow);
}
