#pragma once

#include <cstdarg>
#include <string>

// The process-wide services that the shell sets up before the application runs, and the
// plain functions through which the engine asks the shell to quit or stop.

// The instant the process started, in seconds on the monotonic clock (0 before it was
// recorded).
void RecordStartupTime();
double GetStartupTime();

// Installs the uncaught-exception logger, computes the OS version flags and, when standard
// output is not a seekable file, installs the log bridge.
void ShellInitPlatform();
// Writes the message to the system log; 1, so that the console also prints it.
int ShellLogToSystemLog(int level, const char* format, va_list arguments);
// Whether every console message also goes to the system log (standard output is not a file).
bool ShellSystemLogBridgeInstalled();
// Gyroscope and device-motion updates and precise touches stay off for the whole run.
void ShellConfigureInputFeatures();
bool ShellGyroscopeUpdatesEnabled();
bool ShellPreciseTouchesEnabled();
// The managed-module registration hook; nothing to register in this program.
void RegisterManagedModules();

// The platform's assertion handler: prints the fixed text and stops the process.
[[noreturn]] void ShellReportMisuse(const char* text);

// The engine quit: the application delegate's quit handler when it has one, else the process
// ends with exit code 0.
void ShellQuitApplication();
// The engine stopped without quitting: the display link goes, no further frame runs.
void ShellDestroyDisplayLink();
