#pragma once

namespace Quenix
{
// Releases the references held by the static fields that the registered classes describe
// (called at runtime shutdown, so that singletons and caches go before the heap is checked).
void ReleaseStaticFields();
} // namespace Quenix
