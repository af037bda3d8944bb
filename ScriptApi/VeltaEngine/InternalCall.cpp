#include "ScriptApi/VeltaEngine/InternalCall.h"

#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/RuntimeExceptions.h"

namespace VeltaEngine
{
const void* BindInternalCall(const char* signature)
{
    const void* native = quenix_resolve_internal_call(signature);
    if (native == nullptr)
        quenix_raise_exception(quenix_new_missing_method(signature));
    return native;
}
} // namespace VeltaEngine
