#include "Runtime/Web/Cloud/CloudServiceEvent.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

namespace VeltaEngine::CloudWebService
{
namespace
{
const std::size_t kEventDocumentChunkSize = 1024;
// The "msg" member of a versioned event: the event's own fields as one nested object.
struct EventMembers
{
    CloudServiceEvent* event;
    static const char* TypeName() { return "EventMembers"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        event->TransferFields(transfer);
    }
};
} // namespace

void CloudServiceEvent::TransferFields(JsonWriteTransfer& transfer)
{
    transfer.Transfer(m_Ts, "ts");
}

void CloudServiceEvent::ToJson(CloudServiceEvent& event, basic_string& out, std::uint32_t version,
                               const char* prefix)
{
    // An event's document is a few hundred bytes.
    JsonWriteTransfer transfer(0, kEventDocumentChunkSize);
    if (version != 0)
    {
        basic_string type =
            prefix != nullptr
                ? FormatString("%s.%s.v%u", prefix, event.m_Name.c_str(), version)
                : FormatString("%s.v%u", event.m_Name.c_str(), version);
        transfer.Transfer(type, "type");
        EventMembers members{&event};
        transfer.Transfer(members, "msg");
    }
    else
    {
        basic_string type = event.m_Name;
        transfer.Transfer(type, "type");
        event.TransferFields(transfer);
    }
    transfer.OutputToString(out, 0);
}
} // namespace VeltaEngine::CloudWebService
