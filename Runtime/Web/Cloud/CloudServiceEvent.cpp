#include "Runtime/Web/Cloud/CloudServiceEvent.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

namespace VeltaEngine::CloudWebService
{
namespace
{
// An event's document is a few hundred bytes: it is built in memory on the stack.
constexpr std::size_t kEventDocumentBufferSize = 2048;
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
    // The event outlives its document, so members refer to its names and texts.
    alignas(16) char documentBuffer[kEventDocumentBufferSize];
    JsonWriteTransfer transfer(kJsonTransferReferenceSourceTexts, documentBuffer,
                               sizeof(documentBuffer));
    // Lives until the text is made.
    basic_string versionedType;
    if (version != 0)
    {
        versionedType = prefix != nullptr
                            ? FormatString("%s.%s.v%u", prefix, event.m_Name.c_str(), version)
                            : FormatString("%s.v%u", event.m_Name.c_str(), version);
        transfer.Transfer(versionedType, "type");
        EventMembers members{&event};
        transfer.Transfer(members, "msg");
    }
    else
    {
        transfer.Transfer(event.m_Name, "type");
        event.TransferFields(transfer);
    }
    transfer.OutputToString(out, 0);
}
} // namespace VeltaEngine::CloudWebService
