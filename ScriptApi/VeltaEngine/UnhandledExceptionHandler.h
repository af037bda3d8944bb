#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

namespace System
{
class UnhandledExceptionEventArgs;
}

namespace VeltaEngine
{
// Hands an exception that escaped every script handler to the engine, which records it for
// the crash report and ends the process.
class UnhandledExceptionHandler : public Quenix::Object
{
    QUENIX_CLASS(UnhandledExceptionHandler, Quenix::Object);

public:
    using Handler = Quenix::Delegate<void(const Quenix::Ref<Quenix::Object>&,
                                          const Quenix::Ref<System::UnhandledExceptionEventArgs>&)>;
    // The handler's delegate, made on the first registration.
    static inline Handler s_Handler;

    static void RegisterUECatcher();
    static void OnUnhandledException(const Quenix::Ref<Quenix::Object>& sender,
                                     const Quenix::Ref<System::UnhandledExceptionEventArgs>& args);
    static void NativeUnhandledExceptionHandler(const Quenix::String& managedExceptionType,
                                                const Quenix::String& managedExceptionMessage,
                                                const Quenix::String& managedExceptionStack);
};
} // namespace VeltaEngine
