#include "Runtime/Web/WebScriptMethods.h"

#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <mutex>

namespace
{
constexpr const char* kAssembly = "VeltaEngine.dll";

std::mutex s_Mutex;
WebScriptMethods* s_Methods = nullptr;

WebScriptMethods* LookUpMethods()
{
    auto* methods = new WebScriptMethods();
    const char* handlerNamespace = "VeltaEngine.Networking";
    methods->receiveData = FindScriptingMethod(kAssembly, handlerNamespace, "DownloadHandler", "ReceiveData");
    methods->getProgress = FindScriptingMethod(kAssembly, handlerNamespace, "DownloadHandler", "GetProgress");
    methods->completeContent =
        FindScriptingMethod(kAssembly, handlerNamespace, "DownloadHandler", "CompleteContent");
    methods->receiveContentLength =
        FindScriptingMethod(kAssembly, handlerNamespace, "DownloadHandler", "ReceiveContentLength");
    methods->redirectTo =
        RequireScriptingMethod(kAssembly, "VeltaEngineInternal", "WebRequestUtils", "RedirectTo");
    return methods;
}
} // namespace

const WebScriptMethods* GetWebScriptMethods()
{
    if (GetQuenixManagerInstance() == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Methods == nullptr)
        s_Methods = LookUpMethods();
    return s_Methods;
}

void ForgetWebScriptMethods()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    delete s_Methods;
    s_Methods = nullptr;
}

basic_string ResolveRedirectUrl(const basic_string& url, const basic_string& location)
{
    const WebScriptMethods* methods = GetWebScriptMethods();
    if (methods == nullptr || methods->redirectTo == nullptr)
        return location;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(methods->redirectTo);
    invocation.AddString(url.c_str());
    invocation.AddString(location.c_str());
    invocation.SetLogExceptions(false);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.InvokeReturningString(&exception);
    if (exception.Get() != nullptr)
    {
        LogManagedException(exception.Get(), 0, "VeltaWebRequest redirect failed: ");
        return basic_string();
    }
    return ScriptingStringTobasic_string(result.Get());
}
