#include "Runtime/Player/Memory/VeltaDefaultAllocator.h"

template class VeltaDefaultAllocator<LowLevelAllocator>;
