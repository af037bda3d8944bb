#include "Classes/ShellPlatform.h"

#include "Classes/CrashReporter.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceInformation.h"
#include "Platform/iOS/OsVersion.h"
#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <syslog.h>
#include <unistd.h>

namespace
{
double s_StartupTime = 0.0;
bool s_GyroscopeUpdates = true;
bool s_PreciseTouches = true;
bool s_SystemLogBridge = false;
} // namespace

void RecordStartupTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    s_StartupTime = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    // The engine's real time counts from here.
    GetTimeSinceStartup();
}

double GetStartupTime()
{
    return s_StartupTime;
}

int ShellLogToSystemLog(int, const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    vsyslog(LOG_NOTICE, format, copy);
    va_end(copy);
    return 1;
}

void ShellInitPlatform()
{
    InstallUncaughtExceptionHandler();
    ComputeOsVersionFlags(ShellSystemVersion());
    std::fputc('\n', stdout);
    std::fflush(stdout);
    s_SystemLogBridge = lseek(STDOUT_FILENO, 0, SEEK_CUR) < 0;
    if (s_SystemLogBridge)
        SetConsolePrintOverride(&ShellLogToSystemLog);
}

bool ShellSystemLogBridgeInstalled()
{
    return s_SystemLogBridge;
}

void ShellConfigureInputFeatures()
{
    s_GyroscopeUpdates = false;
    s_PreciseTouches = false;
}

bool ShellGyroscopeUpdatesEnabled()
{
    return s_GyroscopeUpdates;
}

bool ShellPreciseTouchesEnabled()
{
    return s_PreciseTouches;
}

void RegisterManagedModules() {}

void ShellReportMisuse(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::abort();
}

void ShellQuitApplication()
{
    VeltaAppController* controller = VeltaAppController::Shared();
    if (controller != nullptr)
        controller->SetAppResignedActive(true);
    if (controller != nullptr && controller->QuitHandler())
    {
        controller->QuitHandler()();
        return;
    }
    if (Application* application = Application::Shared())
        application->Exit(0);
}

void ShellDestroyDisplayLink()
{
    if (VeltaAppController* controller = VeltaAppController::Shared())
        controller->DestroyDisplayLink();
}
