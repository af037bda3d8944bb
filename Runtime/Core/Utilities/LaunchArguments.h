#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"

// The process's launch arguments and the run-mode flags derived from them. Written once at
// start-up on the main thread and only read afterwards.

// Keeps the arguments (the array must outlive the process's use of it; the first entry is the
// program path) and derives the batch-mode, test-run and automated flags and the stack-trace
// option from them.
void InitCommandLine(int argc, const char* const* argv);

// True when some argument, the first included, equals "-" followed by name (ASCII case
// folded).
bool HasCommandLineArgument(const char* name);

// The arguments after the first "-name" up to the next option (an argument of two or more
// characters that begins with '-'; a lone "-" is a value). Empty when the option is missing.
dynamic_array<basic_string> GetCommandLineArgumentValues(const char* name);

// The first value of the option, or the empty text.
basic_string GetCommandLineArgumentValue(const char* name);

bool IsBatchMode();
void SetBatchMode(bool batchMode);

// True when the process runs neither in batch mode, nor as a test run, nor automated.
bool IsHumanControlled();
