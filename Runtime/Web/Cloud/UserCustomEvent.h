#pragma once

#include "Runtime/Web/Cloud/CloudServiceEvent.h"

#include <cstdint>
#include <vector>

namespace VeltaEngine::Analytics
{
// A custom event: its own name and named, typed parameters written in the order they were
// added.
class UserCustomEvent : public CloudWebService::CloudServiceEvent
{
public:
    explicit UserCustomEvent(const char* eventName)
        : CloudServiceEvent("custom", 0), m_EventName(eventName)
    {
    }

    // False, adding nothing, when the name is taken.
    bool AddText(const basic_string& name, const basic_string& text);
    bool AddInt(const basic_string& name, std::int32_t value);
    bool AddUInt(const basic_string& name, std::uint32_t value);

    void TransferFields(JsonWriteTransfer& transfer) override;
    std::int64_t GetTotalSize() const { return m_TotalSize; }
    std::size_t ParameterCount() const { return m_Params.size(); }

private:
    enum Kind : std::int32_t
    {
        kInt = 0,
        kUInt = 1,
        kText = 5,
    };
    struct Value
    {
        Kind kind = kInt;
        std::int32_t intValue = 0;
        std::uint32_t uintValue = 0;
        basic_string text;
    };
    struct Parameter
    {
        basic_string name;
        Value value;
    };
    bool Add(const basic_string& name, Value&& value, std::int64_t size);

    basic_string m_EventName;
    // In the order they were added; an event has a handful, so a name is found by a scan.
    std::vector<Parameter> m_Params;
    static const std::size_t kReservedParameters = 8;
    std::int64_t m_TotalSize = 0;
};
} // namespace VeltaEngine::Analytics
