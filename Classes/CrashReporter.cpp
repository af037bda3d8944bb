#include "Classes/CrashReporter.h"

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <string>
#include <syslog.h>
#include <typeinfo>

#include <cxxabi.h>

namespace
{
std::terminate_handler s_PreviousHandler = nullptr;

std::string Demangled(const char* name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled != nullptr ? demangled : name;
    std::free(demangled);
    return result;
}

std::string CallStackSymbols()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    for (int i = 0; symbols != nullptr && i < count; ++i)
    {
        text += symbols[i];
        text += '\n';
    }
    std::free(symbols);
    return text;
}
} // namespace

void InstallUncaughtExceptionHandler()
{
    s_PreviousHandler = std::set_terminate(&UncaughtExceptionLogger);
    if (s_PreviousHandler == &UncaughtExceptionLogger)
        s_PreviousHandler = nullptr;
}

std::terminate_handler PreviousUncaughtExceptionHandler()
{
    return s_PreviousHandler;
}

void FormatUncaughtException(const std::exception_ptr& exception, char* text, int size)
{
    std::string name = "unknown";
    std::string reason = "no exception is being handled";
    if (exception)
    {
        try
        {
            std::rethrow_exception(exception);
        }
        catch (const std::exception& caught)
        {
            name = Demangled(typeid(caught).name());
            reason = caught.what();
        }
        catch (...)
        {
            const std::type_info* type = abi::__cxa_current_exception_type();
            name = type != nullptr ? Demangled(type->name()) : "unknown";
            reason = "not a standard exception";
        }
    }
    std::snprintf(text, std::size_t(size), "Uncaught exception: %s: %s\n%s", name.c_str(),
                  reason.c_str(), CallStackSymbols().c_str());
}

void UncaughtExceptionLogger()
{
    char text[8192];
    FormatUncaughtException(std::current_exception(), text, int(sizeof(text)));
    syslog(LOG_ERR, "%s", text);
    std::fputs(text, stderr);
    std::fflush(stderr);
    if (s_PreviousHandler != nullptr)
        s_PreviousHandler();
    std::abort();
}

void ShellTrap()
{
    __builtin_trap();
}
