#pragma once

#include <cstdint>
#include <string>

class Object;

// The kind of value an animated attribute holds.
struct AnimationValueType
{
    const char* name;
};

inline constexpr AnimationValueType kAnimationFloatValueType{"float"};

// A resolved animation curve target: the attribute is the hash of the attribute's path.
struct GenericBinding
{
    std::uint32_t attribute = 0;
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
};
