#include "Runtime/Scripting/ScriptingObjectFields.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingObject.h"

void* ScriptingObjectFieldAddress(ScriptingObject* object, const char* name)
{
    if (object == nullptr)
        return nullptr;
    for (const ScriptingClass* c = ScriptingClassOfObject(object); c != nullptr; c = ScriptingClassParent(c))
        for (std::uint32_t i = 0; i < ScriptingClassFieldCount(c); ++i)
        {
            const ScriptingField* field = ScriptingClassFieldAt(c, i);
            if (!field->IsStatic() && std::strcmp(field->name, name) == 0)
                return reinterpret_cast<char*>(object) + field->offset;
        }
    return nullptr;
}
