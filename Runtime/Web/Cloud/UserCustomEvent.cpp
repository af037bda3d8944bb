#include "Runtime/Web/Cloud/UserCustomEvent.h"

#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#include <rapidjson/document.h>

#include <utility>

namespace VeltaEngine::Analytics
{
bool UserCustomEvent::Add(const basic_string& name, Value&& value, std::int64_t size)
{
    for (const Parameter& parameter : m_Params)
        if (parameter.name.Equals(name))
            return false;
    // An event has a handful of parameters: room for them at the first, so adding never moves
    // the ones already there.
    if (m_Params.empty())
        m_Params.reserve(kReservedParameters);
    m_Params.push_back(Parameter{name, std::move(value)});
    m_TotalSize += std::int64_t(name.size()) + size;
    return true;
}

bool UserCustomEvent::AddText(const basic_string& name, const basic_string& text)
{
    Value value;
    value.kind = kText;
    value.text = text;
    return Add(name, std::move(value), std::int64_t(text.size()));
}

bool UserCustomEvent::AddInt(const basic_string& name, std::int32_t number)
{
    Value value;
    value.kind = kInt;
    value.intValue = number;
    return Add(name, std::move(value), 4);
}

bool UserCustomEvent::AddUInt(const basic_string& name, std::uint32_t number)
{
    Value value;
    value.kind = kUInt;
    value.uintValue = number;
    return Add(name, std::move(value), 4);
}

void UserCustomEvent::TransferFields(JsonWriteTransfer& transfer)
{
    CloudServiceEvent::TransferFields(transfer);
    transfer.Transfer(m_EventName, "name");
    if (m_Params.empty())
        return;
    // The parameters as one object, members in the order they were added.
    struct Parameters
    {
        UserCustomEvent* event;
        static const char* TypeName() { return "CustomParams"; }
        void Transfer(JsonWriteTransfer& inner)
        {
            for (Parameter& parameter : event->m_Params)
            {
                Value& value = parameter.value;
                const char* name = parameter.name.c_str();
                switch (value.kind)
                {
                case kInt: inner.Transfer(value.intValue, name); break;
                case kUInt: inner.Transfer(value.uintValue, name); break;
                default: inner.Transfer(value.text, name); break;
                }
            }
        }
    } parameters{this};
    transfer.Transfer(parameters, "custom_params");
}
} // namespace VeltaEngine::Analytics
