#include "Runtime/Web/Cloud/DataErrorEvent.h"

#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

namespace VeltaEngine::CloudWebService
{
void DataErrorEvent::TransferFields(JsonWriteTransfer& transfer)
{
    CloudServiceEvent::TransferFields(transfer);
    basic_string name("delete_failed");
    transfer.Transfer(name, "name");
    transfer.Transfer(m_CustomParams, "custom_params");
}
} // namespace VeltaEngine::CloudWebService
