#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"

template class VeltaDefaultAllocator<LowLevelAllocator>;
