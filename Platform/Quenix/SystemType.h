#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

namespace System
{
// System.Type: the script-side object of a class record, one per class (Reflection.h).
class Type final : public Quenix::Object
{
    QUENIX_CLASS(Type, Quenix::Object);

public:
    explicit Type(const Quenix::ClassInfo* described) : m_Described(described) {}

    const Quenix::ClassInfo* Described() const { return m_Described; }
    Quenix::String get_Name();
    Quenix::String get_Namespace();
    Quenix::String get_FullName();
    Quenix::Ref<Type> get_BaseType();
    bool get_IsValueType();
    bool get_IsEnum();
    bool get_IsInterface();
    bool get_IsAbstract();
    bool IsSubclassOf(const Quenix::Ref<Type>& other);
    bool IsAssignableFrom(const Quenix::Ref<Type>& other);
    Quenix::Ref<Quenix::Object> InvokeMember(const Quenix::String& name, std::int32_t bindingFlags,
                                             const Quenix::Ref<Quenix::Object>& binder,
                                             const Quenix::Ref<Quenix::Object>& target,
                                             const Quenix::Array<Quenix::Ref<Quenix::Object>>& arguments);
    Quenix::String ToString() override { return get_FullName(); }

private:
    Type() = default;
    const Quenix::ClassInfo* m_Described = nullptr;
};
} // namespace System
