#include "Platform/PhysicsKit/KitFoundation.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdarg>
#include <cstdio>

namespace Velta::Kit
{
namespace
{
KitFoundation* g_Foundation = nullptr;

void* AllocateForBullet(size_t size, int alignment)
{
    (void)alignment; // the host's blocks are 16-byte aligned, all Bullet asks for
    return g_Foundation->getAllocator().allocate(size, "Bullet", __FILE__, __LINE__);
}

void FreeForBullet(void* pointer)
{
    g_Foundation->getAllocator().deallocate(pointer);
}
} // namespace

KitFoundation::KitFoundation(KitAllocatorCallback& allocator, KitErrorCallback& errors)
    : m_Allocator(allocator), m_Errors(errors)
{
}

KitFoundation::~KitFoundation() = default;

void KitFoundation::release()
{
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    g_Foundation = nullptr;
    delete this;
}

KitFoundation* KitCreateFoundation(unsigned version, KitAllocatorCallback& allocator,
                                   KitErrorCallback& errors)
{
    if (version != kKitVersion)
    {
        errors.reportError(kKitInvalidParameter, "Wrong version: foundation version does not match",
                           __FILE__, __LINE__);
        return nullptr;
    }
    if (g_Foundation)
    {
        errors.reportError(kKitInvalidOperation,
                           "Foundation object exists already. Only one may be created.", __FILE__,
                           __LINE__);
        return nullptr;
    }
    g_Foundation = new KitFoundation(allocator, errors);
    btAlignedAllocSetCustomAligned(AllocateForBullet, FreeForBullet);
    return g_Foundation;
}

KitFoundation* KitGetFoundation()
{
    return g_Foundation;
}

void KitReportError(int code, const char* file, int line, const char* format, ...)
{
    KitFoundation* foundation = g_Foundation;
    if (!foundation || (foundation->getErrorLevel() & code) == 0)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    foundation->getErrorCallback().reportError(code, text, file, line);
}
} // namespace Velta::Kit
