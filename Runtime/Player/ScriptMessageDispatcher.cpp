#include "Runtime/Player/ScriptMessageDispatcher.h"

namespace
{
ScriptMessageDispatcher* s_Dispatcher = nullptr;
}

ScriptMessageDispatcher* GetScriptMessageDispatcher()
{
    return s_Dispatcher;
}

void SetScriptMessageDispatcher(ScriptMessageDispatcher* dispatcher)
{
    s_Dispatcher = dispatcher;
}
