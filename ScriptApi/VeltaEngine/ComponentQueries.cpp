#include "ScriptApi/VeltaEngine/ComponentQueries.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"

namespace VeltaEngine
{
Quenix::Object* TypeObjectOfClass(const Quenix::ClassInfo& scriptClass)
{
    return Quenix::TypeOf(&scriptClass).Get();
}

Quenix::Object* CheckedCast(Quenix::Object* object, const Quenix::ClassInfo& target)
{
    if (object != nullptr && !Quenix::IsInstanceOf(object, &target))
        Quenix::detail::ThrowInvalidCast(object->GetClass(), &target);
    return object;
}

Quenix::Object* InstanceOrNull(Quenix::Object* object, const Quenix::ClassInfo& target)
{
    return object != nullptr && Quenix::IsInstanceOf(object, &target) ? object : nullptr;
}

Quenix::Ref<Quenix::ArrayObject> CheckedArrayCast(Quenix::Ref<Quenix::Object> array,
                                                  const Quenix::ClassInfo& elementClass)
{
    Quenix::Object* object = array.Get();
    if (object == nullptr)
        return nullptr;
    const Quenix::ClassInfo& arrayClass = Quenix::ArrayClassOf(elementClass);
    if (!Quenix::IsInstanceOf(object, &arrayClass))
        Quenix::detail::ThrowInvalidCast(object->GetClass(), &arrayClass);
    return Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(object));
}
} // namespace VeltaEngine
