#pragma once

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <type_traits>

namespace VeltaEngineInternal
{
// Names the rule by which tools infer the result type of the annotated method; nothing in the
// running game reads it.
class InferenceRuleAttribute final : public Quenix::Object
{
    QUENIX_CLASS(InferenceRuleAttribute, Quenix::Object);

public:
    // A rule of an enumeration is stored as the value's text.
    template <class Rule>
    requires std::is_enum_v<Rule>
    explicit InferenceRuleAttribute(Rule rule) : InferenceRuleAttribute(TextOf(Quenix::Box(rule)))
    {
    }
    explicit InferenceRuleAttribute(const Quenix::String& rule);

    Quenix::String ToString() override;

private:
    static Quenix::String TextOf(const Quenix::Ref<Quenix::Object>& boxedRule);

    Quenix::String m_Rule;
};
} // namespace VeltaEngineInternal
