#include "tests/ScriptApi/Serialization/ScriptFieldTestClasses.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& ISerializationCallbackReceiver::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize"),
        DescribeMethod<&ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize"),
    };
    static const ClassInfo info = DescribeInterface("VeltaEngine", "ISerializationCallbackReceiver", methods);
    return info;
}

const Quenix::ClassInfo& SerializePrivateVariables::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<SerializePrivateVariables>("VeltaEngine", "SerializePrivateVariables");
    return info;
}
} // namespace VeltaEngine

namespace Game
{
using namespace Quenix;

std::int32_t SfRules::s_Shared = 0;

const ClassInfo& QuenixDescribeEnum(SfSmallEnum)
{
    static const EnumValueInfo values[] = {{"A", 0}, {"B", 7}};
    static const ClassInfo info = DescribeEnum<SfSmallEnum>("", "SfSmallEnum", values);
    return info;
}

const ClassInfo& QuenixDescribeEnum(SfWideEnum)
{
    static const EnumValueInfo values[] = {{"A", 0}};
    static const ClassInfo info = DescribeEnum<SfWideEnum>("", "SfWideEnum", values);
    return info;
}

const ClassInfo& SfOffset::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfOffset::c, "c")};
    static const ClassInfo info = DescribeClass<SfOffset>("", "SfOffset", fields, Flags(kClassSerializable));
    return info;
}

const ClassInfo& SfPoint::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfPoint::x, "x"), DescribeField(&SfPoint::offset, "offset")};
    static const ClassInfo info = DescribeClass<SfPoint>("", "SfPoint", fields, Flags(kClassSerializable));
    return info;
}

const ClassInfo& SfInner::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfInner::count, "count"),
                                       DescribeField(&SfInner::label, "label")};
    static const ClassInfo info = DescribeClass<SfInner>("", "SfInner", fields, Flags(kClassSerializable));
    return info;
}

const ClassInfo& SfLayout::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&SfLayout::flag, "flag"),       DescribeField(&SfLayout::number, "number"),
        DescribeField(&SfLayout::name, "name"),       DescribeField(&SfLayout::shorts, "shorts"),
        DescribeField(&SfLayout::matrix, "matrix"),   DescribeField(&SfLayout::small, "small"),
        DescribeField(&SfLayout::values, "values"),   DescribeField(&SfLayout::inner, "inner"),
        DescribeField(&SfLayout::point, "point"),     DescribeField(&SfLayout::inners, "inners"),
        DescribeField(&SfLayout::words, "words"),     DescribeField(&SfLayout::points, "points"),
        DescribeField(&SfLayout::position, "position"), DescribeField(&SfLayout::target, "target"),
        DescribeField(&SfLayout::precise, "precise"),
    };
    static const ClassInfo info = DescribeClass<SfLayout>("Tests", "SfLayout", fields);
    return info;
}

const ClassInfo& SfRulesBase::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfRulesBase::baseValue, "baseValue")};
    static const ClassInfo info = DescribeClass<SfRulesBase>("", "SfRulesBase", fields);
    return info;
}

const ClassInfo& SfRules::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&SfRules::visible, "visible"),
        DescribeField(&SfRules::hidden, "hidden", kFieldPrivate),
        DescribeField(&SfRules::kept, "kept", kFieldPrivate | kSerializeField),
        DescribeField(&SfRules::readOnly, "readOnly", kFieldPublic | kFieldInitOnly),
        DescribeField(&SfRules::notSerialized, "notSerialized", kFieldPublic | kFieldNotSerialized),
        DescribeField(&SfRules::dotted, "<dotted>k__Backing.Field"),
        DescribeField(&SfRules::self, "self"),
        DescribeField(&SfRules::wide, "wide"),
        DescribeField(&SfRules::jagged, "jagged"),
        DescribeField(&SfRules::nestedLists, "nestedLists"),
        DescribeStaticField(&SfRules::s_Shared, "s_Shared", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<SfRules>("", "SfRules", fields);
    return info;
}

const ClassInfo& SfPrivate::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfPrivate::secret, "secret", kFieldPrivate)};
    static const AttributeInfo attributes[] = {Attribute<VeltaEngine::SerializePrivateVariables>()};
    static const ClassInfo info = DescribeClass<SfPrivate>("", "SfPrivate", fields, attributes);
    return info;
}

const ClassInfo& SfCycleA::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfCycleA::valueA, "valueA"),
                                       DescribeField(&SfCycleA::next, "next")};
    static const ClassInfo info = DescribeClass<SfCycleA>("", "SfCycleA", fields, Flags(kClassSerializable));
    return info;
}

const ClassInfo& SfCycleB::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfCycleB::valueB, "valueB"),
                                       DescribeField(&SfCycleB::back, "back")};
    static const ClassInfo info = DescribeClass<SfCycleB>("", "SfCycleB", fields, Flags(kClassSerializable));
    return info;
}

const ClassInfo& SfCallbacks::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&SfCallbacks::value, "value"),
                                       DescribeField(&SfCallbacks::before, "before", kFieldPublic | kFieldNotSerialized),
                                       DescribeField(&SfCallbacks::after, "after", kFieldPublic | kFieldNotSerialized)};
    static const MethodInfo methods[] = {
        DescribeMethod<&SfCallbacks::OnBeforeSerialize>("OnBeforeSerialize"),
        DescribeMethod<&SfCallbacks::OnAfterDeserialize>("OnAfterDeserialize"),
    };
    static const ClassInfo info = DescribeClass<SfCallbacks>(
        "", "SfCallbacks", fields, methods, Interfaces<VeltaEngine::ISerializationCallbackReceiver>(),
        Flags(kClassSerializable));
    return info;
}

void RegisterScriptFieldTestClasses()
{
    Image& engine = RegisterImage("VeltaEngine.dll");
    if (engine.FindClass("VeltaEngine", "ISerializationCallbackReceiver") == nullptr)
        engine.AddClass(VeltaEngine::ISerializationCallbackReceiver::StaticClass());
    if (engine.FindClass("VeltaEngine", "SerializePrivateVariables") == nullptr)
        engine.AddClass(VeltaEngine::SerializePrivateVariables::StaticClass());
    Image& game = RegisterImage("Game.dll");
    const ClassInfo* classes[] = {&SfOffset::StaticClass(), &SfPoint::StaticClass(),    &SfInner::StaticClass(),
                                  &SfLayout::StaticClass(), &SfRulesBase::StaticClass(), &SfRules::StaticClass(),
                                  &SfPrivate::StaticClass(), &SfCycleA::StaticClass(),  &SfCycleB::StaticClass(),
                                  &SfCallbacks::StaticClass(), &ClassOf<SfSmallEnum>(),  &ClassOf<SfWideEnum>()};
    for (const ClassInfo* info : classes)
        if (game.FindClass(info->classNamespace, info->name) == nullptr)
            game.AddClass(*info);
}
} // namespace Game
