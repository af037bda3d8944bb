#pragma once

// The description of a script class, written once per class in its .cpp:
//
//   const Quenix::ClassInfo& Timer::DescribeQuenixClass()
//   {
//       using namespace Quenix;
//       static const FieldInfo fields[] = {DescribeField(&Timer::seconds, "seconds", kFieldPrivate)};
//       static const MethodInfo methods[] = {DescribeMethod<&Timer::Fire>("Fire")};
//       static const ClassInfo info = DescribeClass<Timer>("Game", "Timer", fields, methods);
//       return info;
//   }
//
// The engine sees only this table: listed methods can be called by name, listed fields are
// serialized and reflected, and listed reference fields are followed by the cycle collector.

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/Thrown.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Quenix
{
namespace detail
{
template <class T>
concept ScriptClass = requires { typename T::Base; };

template <class T>
const ClassInfo* ManagedClassOf()
{
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<Plain>)
        return nullptr;
    else
        return &ClassOf<Plain>();
}

template <class C, class M>
std::uint32_t MemberOffset(M C::*member)
{
    // Measured on uninitialised storage: no constructor runs.
    alignas(C) static unsigned char storage[sizeof(C)];
    C* object = reinterpret_cast<C*>(storage);
    return static_cast<std::uint32_t>(reinterpret_cast<unsigned char*>(&(object->*member)) - storage);
}

template <class T>
void CopyValueInto(void* destination, const void* source)
{
    new (destination) T(*static_cast<const T*>(source));
}

template <class T>
void DestroyValue(void* value)
{
    static_cast<T*>(value)->~T();
}

inline void AddAttributes(FieldInfo&) {}
template <class... Rest>
void AddAttributes(FieldInfo& field, const AttributeInfo& attribute, const Rest&... rest)
{
    static_assert(sizeof...(Rest) < FieldInfo::kMaxAttributes, "a field carries at most three attributes");
    field.attributes[field.attributeCount++] = attribute;
    AddAttributes(field, rest...);
}

[[noreturn]] void ThrowNullTarget();

// An argument pointer as the parameter type wants it.
template <class P>
decltype(auto) ArgumentFrom(void* argument)
{
    using Plain = std::remove_cvref_t<P>;
    if constexpr (kIsHandle<Plain> && std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
        return *static_cast<Plain*>(argument); // out-reference: the caller's slot
    else if constexpr (kIsHandle<Plain>)
        return HandleTraits<Plain>::FromObject(static_cast<Object*>(argument));
    else
        return static_cast<Plain&>(*static_cast<Plain*>(argument));
}

template <class R>
Ref<Object> ResultObject(R&& result)
{
    using Plain = std::remove_cvref_t<R>;
    if constexpr (kIsHandle<Plain>)
        return Ref<Object>(HandleTraits<Plain>::ToObject(result));
    else
        return Box<Plain>(result);
}

[[noreturn]] void ThrowNotImplementing(Object* target, const ClassInfo* interfaceClass);

template <class C>
C* TargetAs(Object* target)
{
    if (target == nullptr)
        ThrowNullTarget();
    if constexpr (std::is_base_of_v<Object, std::remove_const_t<C>>)
        return static_cast<C*>(target);
    else if constexpr (std::is_polymorphic_v<C>)
    {
        // An interface: the object's C++ class implements it beside its Object base.
        C* implementation = dynamic_cast<C*>(target);
        if (implementation == nullptr)
            ThrowNotImplementing(target, &ClassOf<std::remove_const_t<C>>());
        return implementation;
    }
    else
        return reinterpret_cast<C*>(target); // a value type: the address of the value in place
}

template <class... P>
struct ParameterList
{
    static constexpr std::uint32_t kCount = sizeof...(P);
    static inline const ClassGetter kTypes[sizeof...(P) > 0 ? sizeof...(P) : 1] = {&ManagedClassOf<P>...};
};

template <class F>
struct FunctionTraits;

template <class R, class... P>
struct FunctionTraits<R (*)(P...)>
{
    using Class = void;
    using Return = R;
    using Parameters = ParameterList<P...>;
    static constexpr bool kStatic = true;

    template <auto Function>
    static Ref<Object> Invoke(Object*, void* const* arguments)
    {
        return Call<Function>(arguments, std::index_sequence_for<P...>{});
    }
    template <auto Function, std::size_t... I>
    static Ref<Object> Call(void* const* arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        if constexpr (std::is_void_v<R>)
        {
            Function(ArgumentFrom<P>(arguments[I])...);
            return nullptr;
        }
        else
            return ResultObject<R>(Function(ArgumentFrom<P>(arguments[I])...));
    }
};

template <class R, class... P>
struct FunctionTraits<R (*)(P...) noexcept> : FunctionTraits<R (*)(P...)>
{
};

template <class C, class R, class... P>
struct MemberFunctionTraits
{
    using Class = C;
    using Return = R;
    using Parameters = ParameterList<P...>;
    static constexpr bool kStatic = false;

    template <auto Function>
    static Ref<Object> Invoke(Object* target, void* const* arguments)
    {
        return Call<Function>(TargetAs<C>(target), arguments, std::index_sequence_for<P...>{});
    }
    template <auto Function, std::size_t... I>
    static Ref<Object> Call(C* target, void* const* arguments, std::index_sequence<I...>)
    {
        (void)arguments;
        if constexpr (std::is_void_v<R>)
        {
            (target->*Function)(ArgumentFrom<P>(arguments[I])...);
            return nullptr;
        }
        else
            return ResultObject<R>((target->*Function)(ArgumentFrom<P>(arguments[I])...));
    }
};

template <class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...)> : MemberFunctionTraits<C, R, P...>
{
};
template <class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...) const> : MemberFunctionTraits<const C, R, P...>
{
};
template <class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...) noexcept> : MemberFunctionTraits<C, R, P...>
{
};
template <class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...) const noexcept> : MemberFunctionTraits<const C, R, P...>
{
};

template <class T>
Ref<Object> CreateDefault()
{
    return Ref<Object>(New<T>());
}

template <class T>
[[noreturn]] void ThrowAs(Object* exception)
{
    throw Thrown<T>(Ref<T>(static_cast<T*>(exception)));
}

inline void Apply(ClassInfo&) {}

template <std::size_t N>
void Apply(ClassInfo& info, const FieldInfo (&fields)[N])
{
    info.fields = fields;
    info.fieldCount = static_cast<std::uint32_t>(N);
}

template <std::size_t N>
void Apply(ClassInfo& info, const MethodInfo (&methods)[N])
{
    info.methods = methods;
    info.methodCount = static_cast<std::uint32_t>(N);
}

template <std::size_t N>
void Apply(ClassInfo& info, const AttributeInfo (&attributes)[N])
{
    info.attributes = attributes;
    info.attributeCount = static_cast<std::uint32_t>(N);
}

template <std::size_t N>
void Apply(ClassInfo& info, const EnumValueInfo (&values)[N])
{
    info.enumValues = values;
    info.enumValueCount = static_cast<std::uint32_t>(N);
}

struct InterfaceSet
{
    const ClassGetter* list;
    std::uint32_t count;
};
struct NestedSet
{
    const ClassGetter* list;
    std::uint32_t count;
};
struct ClassFlagSet
{
    std::uint32_t flags;
};

inline void Apply(ClassInfo& info, InterfaceSet set)
{
    info.interfaces = set.list;
    info.interfaceCount = set.count;
}
inline void Apply(ClassInfo& info, NestedSet set)
{
    info.nestedClasses = set.list;
    info.nestedCount = set.count;
}
inline void Apply(ClassInfo& info, ClassFlagSet set)
{
    info.flags |= set.flags;
}

template <class... T>
struct ClassList
{
    static inline const ClassGetter kList[sizeof...(T)] = {&ClassGetterOf<T>...};
};
} // namespace detail

// The interfaces a class implements, the classes nested in it, extra class flags.
template <class... I>
detail::InterfaceSet Interfaces()
{
    return {detail::ClassList<I...>::kList, static_cast<std::uint32_t>(sizeof...(I))};
}
template <class... N>
detail::NestedSet Nested()
{
    return {detail::ClassList<N...>::kList, static_cast<std::uint32_t>(sizeof...(N))};
}
inline detail::ClassFlagSet Flags(std::uint32_t flags)
{
    return {flags};
}

// One attribute instance: Attribute<VeltaEngine::FormerlySerializedAsAttribute>("captions").
template <class A>
AttributeInfo Attribute(const char* text = nullptr, std::int64_t number = 0)
{
    AttributeInfo info;
    info.attributeClass = &ClassGetterOf<A>;
    info.text = text;
    info.number = number;
    return info;
}
// An attribute with type arguments: TypeAttribute<RequireComponent, Rigidbody>().
template <class A, class T0, class T1 = void, class T2 = void>
AttributeInfo TypeAttribute()
{
    AttributeInfo info;
    info.attributeClass = &ClassGetterOf<A>;
    info.types[0] = &ClassGetterOf<T0>;
    if constexpr (!std::is_void_v<T1>)
        info.types[1] = &ClassGetterOf<T1>;
    if constexpr (!std::is_void_v<T2>)
        info.types[2] = &ClassGetterOf<T2>;
    return info;
}

// The record of a script class (T has QUENIX_CLASS) or of a value type (QUENIX_STRUCT), with
// its fields, methods, interfaces, nested classes, attributes and flags in any order.
template <class T, class... Parts>
ClassInfo DescribeClass(const char* classNamespace, const char* name, const Parts&... parts)
{
    ClassInfo info;
    info.classNamespace = classNamespace;
    info.name = name;
    if constexpr (detail::ScriptClass<T>)
    {
        if constexpr (std::is_same_v<typename T::Base, BoundObject>)
            info.parent = &Corlib::ObjectClass();
        else
            info.parent = &ClassOf<typename T::Base>();
        if constexpr (T::kQuenixBound)
            info.flags |= kClassBound;
        info.instanceSize = static_cast<std::uint32_t>(sizeof(T));
        if constexpr (std::is_abstract_v<T>)
            info.flags |= kClassAbstract;
        else if constexpr (std::is_default_constructible_v<T>)
            info.create = &detail::CreateDefault<T>;
        info.thrower = &detail::ThrowAs<T>;
    }
    else
    {
        info.parent = &Corlib::ValueType();
        info.flags |= kClassValueType | kClassSealed;
        info.valueSize = static_cast<std::uint32_t>(sizeof(T));
        info.instanceSize = 16 + info.valueSize;
        if constexpr (!std::is_trivially_copyable_v<T>)
        {
            // Plain data apart from handles: a zeroed value is a valid empty one.
            static_assert(std::is_copy_constructible_v<T> && std::is_nothrow_destructible_v<T>,
                          "a value type holding references copies and drops them");
            info.copyValue = &detail::CopyValueInto<T>;
            info.destroyValue = &detail::DestroyValue<T>;
        }
    }
    info.flags |= kClassPublic;
    (detail::Apply(info, parts), ...);
    return info;
}

// An interface's record (its C++ class need not derive from Object).
template <class... Parts>
ClassInfo DescribeInterface(const char* classNamespace, const char* name, const Parts&... parts)
{
    ClassInfo info;
    info.classNamespace = classNamespace;
    info.name = name;
    info.flags = kClassInterface | kClassAbstract | kClassPublic;
    info.instanceSize = 0;
    (detail::Apply(info, parts), ...);
    return info;
}

// An enumeration's record, for QUENIX_ENUM's function: DescribeEnum<State>("Game", "State",
// values) with `static const EnumValueInfo values[] = {{"None", 0}, ...}`. The record keeps the
// array, so it must outlive the record: a braced list in the call would be a temporary, and is
// refused.
template <class E, std::size_t N>
ClassInfo DescribeEnum(const char* classNamespace, const char* name, const EnumValueInfo (&&values)[N],
                       std::uint32_t extraFlags = 0) = delete;
template <class E, std::size_t N>
ClassInfo DescribeEnum(const char* classNamespace, const char* name, const EnumValueInfo (&values)[N],
                       std::uint32_t extraFlags = 0)
{
    ClassInfo info;
    info.classNamespace = classNamespace;
    info.name = name;
    info.parent = &Corlib::Enum();
    info.flags = kClassEnum | kClassValueType | kClassSealed | kClassPublic | extraFlags;
    info.valueSize = static_cast<std::uint32_t>(sizeof(E));
    info.instanceSize = 16 + info.valueSize;
    info.elementClass = &ClassOf<std::underlying_type_t<E>>();
    detail::Apply(info, values);
    return info;
}

// A field of the class: DescribeField(&T::labels, "labels", kFieldPrivate | kSerializeField,
// Attribute<FormerlySerializedAsAttribute>("captions")).
template <class C, class M, class... A>
FieldInfo DescribeField(M C::*member, const char* name, std::uint32_t flags, const A&... attributes)
{
    FieldInfo field;
    field.name = name;
    field.type = &detail::ManagedClassOf<M>;
    field.offset = detail::MemberOffset(member);
    field.flags = flags;
    if constexpr (kIsHandle<M>)
        field.flags |= kFieldReference;
    detail::AddAttributes(field, attributes...);
    return field;
}

template <class C, class M>
FieldInfo DescribeField(M C::*member, const char* name)
{
    return DescribeField(member, name, kFieldPublic);
}

// A static field: DescribeStaticField(&T::s_Instance, "s_Instance", kFieldPrivate). The runtime
// releases static references at shutdown.
template <class M, class... A>
FieldInfo DescribeStaticField(M* address, const char* name, std::uint32_t flags, const A&... attributes)
{
    FieldInfo field;
    field.name = name;
    field.type = &detail::ManagedClassOf<M>;
    field.flags = flags | kFieldStatic;
    if constexpr (kIsHandle<M>)
        field.flags |= kFieldReference;
    field.staticAddress = address;
    detail::AddAttributes(field, attributes...);
    return field;
}

// A method that can be called by name: DescribeMethod<&T::Fire>("Fire"). The invoker takes one
// pointer per argument (see MethodInvoker). A delegate bound to the same function finds this
// record through its identity.
template <auto Function>
MethodInfo DescribeMethod(const char* name, std::uint32_t flags = kMethodPublic)
{
    using Traits = detail::FunctionTraits<decltype(Function)>;
    MethodInfo method;
    method.name = name;
    method.returnType = &detail::ManagedClassOf<typename Traits::Return>;
    if constexpr (std::is_void_v<typename Traits::Return>)
        method.returnType = nullptr;
    method.parameterTypes = Traits::Parameters::kTypes;
    method.parameterCount = Traits::Parameters::kCount;
    method.flags = flags | (Traits::kStatic ? kMethodStatic : 0u);
    method.invoker = &Traits::template Invoke<Function>;
    method.identity = &detail::MethodKey<Function>::key;
    return method;
}
} // namespace Quenix
