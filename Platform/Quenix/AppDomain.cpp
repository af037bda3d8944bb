#include "Platform/Quenix/AppDomain.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Thrown.h"

namespace System
{
struct AppDomainAccess
{
    static AppDomain* Make() { return new (Quenix::detail::AllocateObjectMemory(sizeof(AppDomain))) AppDomain(); }
};

Quenix::Ref<AppDomain> AppDomain::get_CurrentDomain()
{
    // Made once and kept for the process.
    static AppDomain* const domain = [] {
        Quenix::detail::SetConstructingClass(&AppDomain::StaticClass());
        return AppDomainAccess::Make();
    }();
    return Quenix::Ref<AppDomain>(domain);
}

bool AppDomain::ReportUnhandledException(Quenix::Object* exception, bool isTerminating)
{
    Quenix::Ref<AppDomain> domain = get_CurrentDomain();
    const UnhandledExceptionEventHandler handlers = domain->m_UnhandledException.Handlers();
    if (!handlers)
        return false;
    try
    {
        handlers(Quenix::Ref<Quenix::Object>(domain.Get()),
                 Quenix::New<UnhandledExceptionEventArgs>(Quenix::Ref<Quenix::Object>(exception), isTerminating));
    }
    catch (const Quenix::ThrownException&)
    {
    }
    return true;
}

const Quenix::ClassInfo& AppDomain::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AppDomain::m_UnhandledException, "UnhandledException", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&AppDomain::get_CurrentDomain>("get_CurrentDomain"),
        DescribeMethod<&AppDomain::add_UnhandledException>("add_UnhandledException"),
        DescribeMethod<&AppDomain::remove_UnhandledException>("remove_UnhandledException"),
    };
    static const ClassInfo info = DescribeClass<AppDomain>("System", "AppDomain", fields, methods);
    return info;
}

const Quenix::ClassInfo& UnhandledExceptionEventArgs::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UnhandledExceptionEventArgs::m_Exception, "_Exception", kFieldPrivate),
        DescribeField(&UnhandledExceptionEventArgs::m_IsTerminating, "_IsTerminating", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&UnhandledExceptionEventArgs::get_ExceptionObject>("get_ExceptionObject"),
        DescribeMethod<&UnhandledExceptionEventArgs::get_IsTerminating>("get_IsTerminating"),
    };
    static const ClassInfo info = DescribeClass<UnhandledExceptionEventArgs>("System", "UnhandledExceptionEventArgs", fields, methods);
    return info;
}
} // namespace System
