#include "Runtime/Scripting/InternalCalls/TextAssetInternalCalls.h"

#include "Runtime/Scripting/InternalCalls/ObjectInternalCalls.h"

#include "Runtime/Quenix/TextAsset.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstring>

namespace
{
const basic_string& ContentOfSelf(ScriptingObject* self)
{
    Object& object = UnwrapObjectSelf(self);
    if (!object.Is<TextAsset>())
        ThrowNullReferenceException();
    return static_cast<TextAsset&>(object).GetText();
}
} // namespace

ScriptingObjectPtr TextAsset_get_text(ScriptingObject* self)
{
    const basic_string& content = ContentOfSelf(self);
    const std::size_t length = strnlen(content.c_str(), content.size());
    return ScriptingStringNewLength(content.c_str(), static_cast<std::int32_t>(length));
}

ScriptingObjectPtr TextAsset_get_bytes(ScriptingObject* self)
{
    const basic_string& content = ContentOfSelf(self);
    const auto count = static_cast<std::int32_t>(content.size());
    ScriptingObjectPtr bytes = ScriptingArrayNew(GetCorlibTypes().byte, count);
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(bytes.Get(), 0), content.c_str(), content.size());
    return bytes;
}
