#include "Runtime/Storage/Cache/CacheReaderBase.h"

#include "Runtime/Core/Log/LogAssert.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
