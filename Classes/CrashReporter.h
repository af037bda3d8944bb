#pragma once

#include <exception>

// The process's failure hooks: a terminate handler that logs an exception nobody caught before
// the handler that was installed earlier runs, and the trap that stops the process at once.
void InstallUncaughtExceptionHandler();
// The handler that was in place before (null when there was none).
std::terminate_handler PreviousUncaughtExceptionHandler();
// Logs the exception that is being handled (name, reason and call stack) to the system log and
// standard error, then runs the earlier handler, else aborts.
[[noreturn]] void UncaughtExceptionLogger();
// The log line for an exception: "Uncaught exception: <name>: <reason>\n<stack>".
void FormatUncaughtException(const std::exception_ptr& exception, char* text, int size);
[[noreturn]] void ShellTrap();
