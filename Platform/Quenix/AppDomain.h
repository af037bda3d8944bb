#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"

namespace System
{
class UnhandledExceptionEventArgs final : public Quenix::Object
{
    QUENIX_CLASS(UnhandledExceptionEventArgs, Quenix::Object);

public:
    UnhandledExceptionEventArgs(const Quenix::Ref<Quenix::Object>& exception, bool isTerminating)
        : m_Exception(exception), m_IsTerminating(isTerminating)
    {
    }
    Quenix::Ref<Quenix::Object> get_ExceptionObject() const { return m_Exception; }
    bool get_IsTerminating() const { return m_IsTerminating; }

private:
    Quenix::Ref<Quenix::Object> m_Exception;
    bool m_IsTerminating = false;
};

using UnhandledExceptionEventHandler =
    Quenix::Delegate<void(const Quenix::Ref<Quenix::Object>& sender, const Quenix::Ref<UnhandledExceptionEventArgs>& e)>;

// System.AppDomain: the root domain's script-side object and its unhandled-exception event.
class AppDomain final : public Quenix::Object
{
    QUENIX_CLASS(AppDomain, Quenix::Object);

public:
    static Quenix::Ref<AppDomain> get_CurrentDomain();
    void add_UnhandledException(const UnhandledExceptionEventHandler& handler) { m_UnhandledException += handler; }
    void remove_UnhandledException(const UnhandledExceptionEventHandler& handler) { m_UnhandledException -= handler; }

    // Runs the handlers for an exception that no script code caught (the runtime's part of an
    // unhandled exception; what happens next is the caller's). A handler that throws stops the
    // chain and its exception is dropped. Returns whether any handler ran.
    static bool ReportUnhandledException(Quenix::Object* exception, bool isTerminating);
    // Drops the handlers (runtime shutdown).
    void ClearHandlers() { m_UnhandledException = nullptr; }

private:
    AppDomain() = default;
    friend struct AppDomainAccess;
    Quenix::Event<void(const Quenix::Ref<Quenix::Object>&, const Quenix::Ref<UnhandledExceptionEventArgs>&)>
        m_UnhandledException;
};
} // namespace System
