#pragma once

#include <cstdint>

namespace Quenix
{
class Image;

// The root domain and the runtime's start and end. Initialize attaches the calling thread (the
// main thread); Shutdown releases the static references the classes describe, runs a full
// collection and detaches it.
struct Domain
{
    const char* name;
};

bool RuntimeInitialize(const char* domainName, int argumentCount = 0, const char* const* arguments = nullptr);
void RuntimeShutdown();
bool RuntimeIsInitialized();
// The root domain, null before Initialize and after Shutdown.
Domain* GetDomain();
// Opens an assembly by file name: the registered image of that name, null for an unknown one
// (or before the runtime starts).
Image* OpenAssembly(Domain* domain, const char* fileName);
} // namespace Quenix
