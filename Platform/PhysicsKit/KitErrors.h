#pragma once

namespace Velta::Kit
{
// Error codes of the kit's error reports; values are the kit's own.
enum KitErrorCode : int
{
    kKitNoError = 0,
    kKitDebugInfo = 1,
    kKitDebugWarning = 2,
    kKitInvalidParameter = 4,
    kKitInvalidOperation = 8,
    kKitOutOfMemory = 16,
    kKitInternalError = 32,
    kKitAbort = 64,
    kKitPerfWarning = 128,
    kKitAllErrors = -1,
};

// The host's sink for kit errors. May be called from any thread the kit runs on.
class KitErrorCallback
{
public:
    virtual ~KitErrorCallback() = default;
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
};

// The host's allocator for the kit's memory; blocks are 16-byte aligned.
class KitAllocatorCallback
{
public:
    virtual ~KitAllocatorCallback() = default;
    virtual void* allocate(unsigned long size, const char* typeName, const char* file,
                           int line) = 0;
    virtual void deallocate(void* pointer) = 0;
};

// Sends a formatted report to the foundation's callback when its error level admits the code;
// without a foundation the report is dropped.
void KitReportError(int code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

#define VELTA_KIT_INVALID_PARAMETER(...)                                                           \
    ::Velta::Kit::KitReportError(::Velta::Kit::kKitInvalidParameter, __FILE__, __LINE__,           \
                                 __VA_ARGS__)
} // namespace Velta::Kit
