#include "ScriptApi/VeltaEngine/AttributeHelperEngine.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"
#include "ScriptApi/VeltaEngine/ComponentAttributes.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

#include <vector>

namespace VeltaEngine
{
using Quenix::ClassInfo;

namespace
{
constexpr int kMaxChainLength = 256;

// The class and its parents up to (not including) QuenixBehaviour, the class first.
std::vector<const ClassInfo*> ChainOf(const AttributeHelperEngine::TypeRef& type)
{
    std::vector<const ClassInfo*> chain;
    const ClassInfo* behaviour = &QuenixBehaviour::StaticClass();
    for (const ClassInfo* current = Quenix::ClassFromType(type.Get());
         current != nullptr && current != behaviour && chain.size() < kMaxChainLength;
         current = current->parent)
        chain.push_back(current);
    return chain;
}

bool Carries(const ClassInfo* scriptClass, const ClassInfo& attribute)
{
    return !Quenix::GetCustomAttributes(scriptClass, &attribute, false).empty();
}

AttributeHelperEngine::TypeRef TypeOfSlot(Quenix::ClassGetter slot)
{
    return slot != nullptr ? Quenix::TypeOf(slot()) : nullptr;
}
} // namespace

AttributeHelperEngine::TypeRef
AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(const TypeRef& type)
{
    const std::vector<const ClassInfo*> chain = ChainOf(type);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (Carries(*it, SinglePerGameObjectAttribute::StaticClass()))
            return Quenix::TypeOf(*it);
    return nullptr;
}

Quenix::Array<AttributeHelperEngine::TypeRef>
AttributeHelperEngine::GetRequiredComponents(const TypeRef& type)
{
    if (type.Get() == nullptr)
        return nullptr;
    const ClassInfo& required = RequiredComponentsAttribute::StaticClass();
    const ClassInfo* behaviour = &QuenixBehaviour::StaticClass();
    std::vector<TypeRef> found;
    bool started = false;
    for (const ClassInfo* current : ChainOf(type))
    {
        const auto attributes = Quenix::GetCustomAttributes(current, &required, false);
        if (!started && attributes.size() == 1 && current->parent == behaviour)
        {
            auto slots = Quenix::Array<TypeRef>::New(3);
            for (int i = 0; i < 3; ++i)
                slots[i] = TypeOfSlot(attributes[0]->types[i]);
            return slots;
        }
        for (const Quenix::AttributeInfo* attribute : attributes)
        {
            started = true;
            for (Quenix::ClassGetter slot : attribute->types)
                if (slot != nullptr)
                    found.push_back(Quenix::TypeOf(slot()));
        }
    }
    if (!started)
        return nullptr;
    auto result = Quenix::Array<TypeRef>::New(static_cast<std::int32_t>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i)
        result[static_cast<std::int32_t>(i)] = found[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(const TypeRef& type)
{
    for (const ClassInfo* current : ChainOf(type))
        if (Carries(current, RunsInEditorAttribute::StaticClass()))
            return true;
    return false;
}

std::int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(const TypeRef& type)
{
    const auto attributes = Quenix::GetCustomAttributes(
        Quenix::ClassFromType(type.Get()), &DefaultExecutionOrder::StaticClass(), true);
    return attributes.empty() ? 0 : static_cast<std::int32_t>(attributes.front()->number);
}

const Quenix::ClassInfo& AttributeHelperEngine::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
            "GetParentTypeDisallowingMultipleInclusion"),
        DescribeMethod<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents"),
        DescribeMethod<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript"),
        DescribeMethod<&AttributeHelperEngine::GetDefaultExecutionOrderFor>(
            "GetDefaultExecutionOrderFor"),
    };
    static const ClassInfo info = DescribeClass<AttributeHelperEngine>(
        "VeltaEngine", "AttributeHelperEngine", methods, Flags(kClassSealed));
    return info;
}
} // namespace VeltaEngine
