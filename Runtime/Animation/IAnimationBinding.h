#pragma once

#include <cstdint>
#include <string>

class Object;
struct BoundCurve;
struct TypeRecord;

// The kind of value an animated attribute holds.
struct AnimationValueType
{
    const char* name;
};

inline constexpr AnimationValueType kAnimationFloatValueType{"float"};

// A resolved animation curve target: the bound object's path hash, the bound property (the
// hash of the attribute's path; for a Transform 1 position, 2 rotation, 3 scale, 4 rotation as
// Euler angles), the script class asset for script properties, the bound class's persistent
// type id, the custom binding kind and whether the curve animates an object reference. The
// attribute comes first so that a binding can be made from its attribute alone.
struct GenericBinding
{
    std::uint32_t attribute = 0;
    std::uint32_t path = 0;
    std::int32_t script = 0;
    std::int32_t typeID = 0;
    std::uint8_t customType = 0;
    std::uint8_t isPPtrCurve = 0;
};

// How the animation system reads and writes the animated properties of one engine class.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float GetFloatValue(Object* bound) const = 0;
    virtual void SetFloatValue(Object* bound, float value) const = 0;
    virtual void SetObjectReferenceValue(Object* bound, std::int32_t instanceId) const = 0;
    virtual std::int32_t GetObjectReferenceValue(Object* bound) const = 0;
    // True, with outBinding filled, when the path names an attribute this binding animates.
    virtual bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                                 GenericBinding& outBinding) const = 0;
    // Null when the binding's attribute is not one of this binding's.
    virtual const AnimationValueType* BindingValueType(const GenericBinding& binding) const = 0;
    virtual std::string AttributeNameForPath(const std::string& attributePath) const = 0;
    virtual std::string AttributeName() const = 0;
    // Binds the binding's attribute on the target: fills the bound curve's target and gives
    // the type of the value, or null when the attribute cannot be bound there.
    virtual const TypeRecord* BindValue(Object& target, const GenericBinding& binding,
                                        BoundCurve& bound) const
    {
        (void)target;
        (void)binding;
        (void)bound;
        return nullptr;
    }
};
