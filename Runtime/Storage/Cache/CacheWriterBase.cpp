#include "Runtime/Storage/Cache/CacheWriterBase.h"

#include "Runtime/Core/Log/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
