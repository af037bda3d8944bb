#pragma once

#include <cstdint>

namespace Quenix
{
class Object;

// Handles by which native code holds script objects: a strong handle keeps its target alive
// (objects never move, so every strong handle is pinned); a weak one reads null once its target
// is gone. Handle numbers are small and reused after Free. Any thread.
using GCHandle = std::uint32_t;
inline constexpr GCHandle kNoGCHandle = 0xFFFFFFFFu;

GCHandle GCHandleNewStrong(Object* target);
GCHandle GCHandleNewWeak(Object* target);
// The target; null for a weak handle whose target is gone, a freed handle or one never made.
Object* GCHandleTarget(GCHandle handle);
// A handle never made, or already freed, is ignored.
void GCHandleFree(GCHandle handle);
std::uint32_t GCHandleCount();
} // namespace Quenix
