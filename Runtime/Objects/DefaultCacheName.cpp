#include "Runtime/Objects/DefaultCacheName.h"

basic_string DefaultCacheName()
{
    return basic_string("Shared");
}
