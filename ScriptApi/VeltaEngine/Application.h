#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/LogType.h"

#include <cstdint>

namespace VeltaEngine
{
// Facts about the running application, the URL and frame-rate requests, and the hooks through
// which the engine tells scripts about a memory warning and about log messages.
class Application : public Quenix::Object
{
    QUENIX_CLASS(Application, Quenix::Object);

public:
    using LogCallback = Quenix::Delegate<void(Quenix::String, Quenix::String, LogType)>;
    using LowMemoryCallback = Quenix::Delegate<void()>;

    static bool get_isPlaying();
    static bool get_isEditor();
    static std::int32_t get_platform();
    static void set_runInBackground(bool value);
    static Quenix::String get_dataPath();
    static Quenix::String get_persistentDataPath();
    static Quenix::String get_version();
    static Quenix::String get_identifier();
    static Quenix::String get_productName();
    static void OpenURL(const Quenix::String& url);
    static void set_targetFrameRate(std::int32_t framesPerSecond);
    static std::int32_t get_systemLanguage();

    // Replaces the open scenes with the scene of that name.
    static void LoadLevelByName(const Quenix::String& name);

    // Called by the engine on a memory warning (main thread).
    static void CallLowMemory();
    // Called by the engine for a log message, on the thread that logged it: the main-thread
    // handler hears only messages of the main thread, the any-thread handler every message.
    static void CallLogCallback(const Quenix::String& message, const Quenix::String& stackTrace, LogType type,
                                bool invokedOnMainThread);

    // No member subscribes; the hooks find these empty until a script sets them.
    static inline LowMemoryCallback lowMemoryHandler;
    static inline LogCallback logHandlerMainThread;
    static inline LogCallback logHandlerAnyThread;
};

// Marks an assembly as one of the editor's; the player ignores it.
class AssemblyIsEditorAssembly : public Quenix::Object
{
    QUENIX_CLASS(AssemblyIsEditorAssembly, Quenix::Object);
};
} // namespace VeltaEngine
