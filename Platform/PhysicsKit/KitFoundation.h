#pragma once

#include "Platform/PhysicsKit/KitErrors.h"

namespace Velta::Kit
{
inline constexpr unsigned kKitVersion = 0x03030300;

// The kit's root object: it holds the host's allocator and error sink. Only one exists at a
// time; Bullet's allocations go through the host's allocator while it lives.
class KitFoundation
{
public:
    KitFoundation(KitAllocatorCallback& allocator, KitErrorCallback& errors);
    ~KitFoundation();

    void setErrorLevel(int mask) { m_ErrorLevel = mask; }
    int getErrorLevel() const { return m_ErrorLevel; }
    KitAllocatorCallback& getAllocator() { return m_Allocator; }
    KitErrorCallback& getErrorCallback() { return m_Errors; }
    void release();

private:
    KitAllocatorCallback& m_Allocator;
    KitErrorCallback& m_Errors;
    int m_ErrorLevel = kKitAllErrors;
};

// Null (with an error through the callback) for a wrong version or when a foundation exists.
KitFoundation* KitCreateFoundation(unsigned version, KitAllocatorCallback& allocator,
                                   KitErrorCallback& errors);
KitFoundation* KitGetFoundation();
} // namespace Velta::Kit
