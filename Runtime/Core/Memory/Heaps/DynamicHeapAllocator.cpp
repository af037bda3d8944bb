#include "Runtime/Core/Memory/Heaps/DynamicHeapAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
