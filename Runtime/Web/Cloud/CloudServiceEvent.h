#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

class JsonWriteTransfer;

namespace VeltaEngine::CloudWebService
{
// The base of every event the cloud services send: a name, the queueing flags (bit 0: finish
// the container now, bit 1: write it now) and the time stamp in milliseconds since the epoch.
// Subclasses add their members through TransferFields.
class CloudServiceEvent
{
public:
    enum Flags : std::int32_t
    {
        kFlagFinishContainer = 1,
        kFlagWriteContainer = 2,
    };

    CloudServiceEvent(const char* name, std::int32_t flags) : m_Name(name), m_Flags(flags) {}
    virtual ~CloudServiceEvent() = default;
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;

    // The base writes "ts". The document refers to the names and texts transferred until
    // its text is made, so they are the event's own members, never temporaries.
    virtual void TransferFields(JsonWriteTransfer& transfer);

    // One compact JSON object. Version 0: {"type":name, ...fields}; else
    // {"type":"prefix.name.vN","msg":{...fields}} (without a prefix "name.vN").
    static void ToJson(CloudServiceEvent& event, basic_string& out, std::uint32_t version,
                       const char* prefix);

    const basic_string& GetName() const { return m_Name; }
    std::int32_t GetFlags() const { return m_Flags; }
    std::uint64_t GetTimeStamp() const { return m_Ts; }
    void SetTimeStamp(std::uint64_t milliseconds) { m_Ts = milliseconds; }

protected:
    basic_string m_Name;
    std::int32_t m_Flags;
    std::uint64_t m_Ts = 0;
};
} // namespace VeltaEngine::CloudWebService
