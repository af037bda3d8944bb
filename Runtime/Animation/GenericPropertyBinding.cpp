#include "Runtime/Animation/GenericPropertyBinding.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/BoundCurve.h"
#include "Runtime/Objects/MessageParameterTypes.h"

GenericPropertyBinding::GenericPropertyBinding()
{
    for (std::uint32_t i = 0; i < kMaxProperties; ++i)
    {
        m_Properties[i].table = this;
        m_Properties[i].index = i;
    }
}

bool GenericPropertyBinding::Register(const char* name, void* extraData, Getter getter,
                                      Setter setter)
{
    if (name == nullptr || getter == nullptr || setter == nullptr || m_Count >= kMaxProperties)
        return false;
    m_NameHashes[m_Count] = BindingPathHash(name);
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ExtraData[m_Count] = extraData;
    ++m_Count;
    return true;
}

int GenericPropertyBinding::IndexOf(std::uint32_t nameHash) const
{
    for (std::uint32_t i = 0; i < m_Count; ++i)
        if (m_NameHashes[i] == nameHash)
            return int(i);
    return -1;
}

bool GenericPropertyBinding::GenerateBinding(const std::string& attributePath,
                                             bool isObjectReference,
                                             GenericBinding& outBinding) const
{
    if (isObjectReference)
        return false;
    const std::uint32_t hash = BindingPathHash(attributePath.c_str());
    if (IndexOf(hash) < 0)
        return false;
    outBinding.attribute = hash;
    return true;
}

const AnimationValueType* GenericPropertyBinding::BindingValueType(const GenericBinding& binding) const
{
    return binding.isPPtrCurve == 0 && IndexOf(binding.attribute) >= 0 ? &kAnimationFloatValueType
                                                                        : nullptr;
}

const TypeRecord* GenericPropertyBinding::BindValue(Object&, const GenericBinding& binding,
                                                    BoundCurve& bound) const
{
    if (binding.isPPtrCurve != 0)
        return nullptr;
    const int index = IndexOf(binding.attribute);
    if (index < 0)
        return nullptr;
    bound.handler = const_cast<Property*>(&m_Properties[index]);
    bound.propertyId = index;
    return &MessageParameterTypes::Float;
}

float GenericPropertyBinding::Property::GetFloatValue(Object* bound) const
{
    if (bound == nullptr || index >= table->m_Count)
        return 0.0f;
    return table->m_Getters[index](*bound, table->m_ExtraData[index]);
}

void GenericPropertyBinding::Property::SetFloatValue(Object* bound, float value) const
{
    if (bound == nullptr || index >= table->m_Count)
        return;
    table->m_Setters[index](*bound, table->m_ExtraData[index], value);
}
