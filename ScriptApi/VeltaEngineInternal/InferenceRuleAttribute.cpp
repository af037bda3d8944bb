#include "ScriptApi/VeltaEngineInternal/InferenceRuleAttribute.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngineInternal
{
InferenceRuleAttribute::InferenceRuleAttribute(const Quenix::String& rule) : m_Rule(rule) {}

Quenix::String InferenceRuleAttribute::TextOf(const Quenix::Ref<Quenix::Object>& boxedRule)
{
    return boxedRule->ToString();
}

Quenix::String InferenceRuleAttribute::ToString()
{
    return m_Rule;
}

const Quenix::ClassInfo& InferenceRuleAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&InferenceRuleAttribute::m_Rule, "_ruleName", kFieldPrivate),
    };
    static const ClassInfo info = []
    {
        ClassInfo described = DescribeClass<InferenceRuleAttribute>(
            "VeltaEngineInternal", "InferenceRuleAttribute", fields, Flags(kClassSealed));
        described.parent = &Corlib::Attribute();
        return described;
    }();
    return info;
}
} // namespace VeltaEngineInternal
