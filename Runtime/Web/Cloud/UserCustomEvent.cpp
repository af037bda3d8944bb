#include "Runtime/Web/Cloud/UserCustomEvent.h"

#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#include <rapidjson/document.h>

namespace VeltaEngine::Analytics
{
bool UserCustomEvent::Add(const basic_string& name, const Value& value, std::int64_t size)
{
    if (!m_Params.emplace(name, value).second)
        return false;
    m_Order.emplace(std::int32_t(m_Counter), name);
    ++m_Counter;
    m_TotalSize += std::int64_t(name.size()) + size;
    return true;
}

bool UserCustomEvent::AddText(const basic_string& name, const basic_string& text)
{
    Value value;
    value.kind = kText;
    value.text = text;
    return Add(name, value, std::int64_t(text.size()));
}

bool UserCustomEvent::AddInt(const basic_string& name, std::int32_t number)
{
    Value value;
    value.kind = kInt;
    value.intValue = number;
    return Add(name, value, 4);
}

bool UserCustomEvent::AddUInt(const basic_string& name, std::uint32_t number)
{
    Value value;
    value.kind = kUInt;
    value.uintValue = number;
    return Add(name, value, 4);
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
            for (auto& [index, name] : event->m_Order)
            {
                Value& value = event->m_Params[name];
                switch (value.kind)
                {
                case kInt: inner.Transfer(value.intValue, name.c_str()); break;
                case kUInt: inner.Transfer(value.uintValue, name.c_str()); break;
                default: inner.Transfer(value.text, name.c_str()); break;
                }
            }
        }
    } parameters{this};
    transfer.Transfer(parameters, "custom_params");
}
} // namespace VeltaEngine::Analytics
