#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
// What the component attributes on a script class demand, asked by the engine with the class's
// type object. The walks go from the class up its parents and stop before QuenixBehaviour.
class AttributeHelperEngine final : public Quenix::Object
{
    QUENIX_CLASS(AttributeHelperEngine, Quenix::Object);

public:
    using TypeRef = Quenix::Ref<System::Type>;

    // The class nearest to QuenixBehaviour that allows one instance per game object, or null.
    static TypeRef GetParentTypeDisallowingMultipleInclusion(const TypeRef& type);
    // The required component types: the three slots as written for a class directly below
    // QuenixBehaviour with one such attribute, else every non-null type of the chain; null when
    // no class of the chain requires any.
    static Quenix::Array<TypeRef> GetRequiredComponents(const TypeRef& type);
    static bool CheckIsEditorScript(const TypeRef& type);
    // The order of the class's execution-order attribute, its parents' counting; 0 without one.
    static std::int32_t GetDefaultExecutionOrderFor(const TypeRef& type);

private:
    AttributeHelperEngine() = default;
};
} // namespace VeltaEngine
