#include "ScriptApi/VeltaEngine/Application.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/SceneManagement/SceneManager.h"

namespace VeltaEngine
{
namespace
{
Quenix::String AsString(const Quenix::Ref<Quenix::Object>& text)
{
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}

using TextCall = Quenix::Ref<Quenix::Object>();
} // namespace

bool Application::get_isPlaying()
{
    return InternalCall<"VeltaEngine.Application::get_isPlaying()", bool()>::Invoke();
}

bool Application::get_isEditor()
{
    return InternalCall<"VeltaEngine.Application::get_isEditor()", bool()>::Invoke();
}

std::int32_t Application::get_platform()
{
    return InternalCall<"VeltaEngine.Application::get_platform()", std::int32_t()>::Invoke();
}

void Application::set_runInBackground(bool value)
{
    InternalCall<"VeltaEngine.Application::set_runInBackground(System.Boolean)", void(bool)>::Invoke(value);
}

Quenix::String Application::get_dataPath()
{
    return AsString(InternalCall<"VeltaEngine.Application::get_dataPath()", TextCall>::Invoke());
}

Quenix::String Application::get_persistentDataPath()
{
    return AsString(InternalCall<"VeltaEngine.Application::get_persistentDataPath()", TextCall>::Invoke());
}

Quenix::String Application::get_version()
{
    return AsString(InternalCall<"VeltaEngine.Application::get_version()", TextCall>::Invoke());
}

Quenix::String Application::get_identifier()
{
    return AsString(InternalCall<"VeltaEngine.Application::get_identifier()", TextCall>::Invoke());
}

Quenix::String Application::get_productName()
{
    return AsString(InternalCall<"VeltaEngine.Application::get_productName()", TextCall>::Invoke());
}

void Application::OpenURL(const Quenix::String& url)
{
    InternalCall<"VeltaEngine.Application::OpenURL(System.String)", void(Quenix::Object*)>::Invoke(url.Get());
}

void Application::set_targetFrameRate(std::int32_t framesPerSecond)
{
    InternalCall<"VeltaEngine.Application::set_targetFrameRate(System.Int32)", void(std::int32_t)>::Invoke(
        framesPerSecond);
}

std::int32_t Application::get_systemLanguage()
{
    return InternalCall<"VeltaEngine.Application::get_systemLanguage()", std::int32_t()>::Invoke();
}

void Application::LoadLevelByName(const Quenix::String& name)
{
    SceneManagement::SceneManager::LoadScene(name);
}

void Application::CallLowMemory()
{
    const LowMemoryCallback handler = lowMemoryHandler;
    if (handler)
        handler();
}

void Application::CallLogCallback(const Quenix::String& message, const Quenix::String& stackTrace, LogType type,
                                  bool invokedOnMainThread)
{
    if (invokedOnMainThread)
    {
        const LogCallback mainThread = logHandlerMainThread;
        if (mainThread)
            mainThread(message, stackTrace, type);
    }
    const LogCallback anyThread = logHandlerAnyThread;
    if (anyThread)
        anyThread(message, stackTrace, type);
}

const Quenix::ClassInfo& Application::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&Application::lowMemoryHandler, "lowMemoryHandler", kFieldPrivate),
        DescribeStaticField(&Application::logHandlerMainThread, "logHandlerMainThread", kFieldPrivate),
        DescribeStaticField(&Application::logHandlerAnyThread, "logHandlerAnyThread", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Application::CallLowMemory>("CallLowMemory"),
        DescribeMethod<&Application::CallLogCallback>("CallLogCallback"),
        DescribeMethod<&Application::LoadLevelByName>("LoadLevelByName"),
    };
    static const ClassInfo info = DescribeClass<Application>("VeltaEngine", "Application", fields, methods);
    return info;
}

const Quenix::ClassInfo& AssemblyIsEditorAssembly::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = []
    {
        Quenix::ClassInfo described = Quenix::DescribeClass<AssemblyIsEditorAssembly>("VeltaEngine",
                                                                                       "AssemblyIsEditorAssembly");
        described.parent = &Quenix::Corlib::Attribute();
        return described;
    }();
    return info;
}
} // namespace VeltaEngine
