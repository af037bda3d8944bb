#include "Runtime/Web/Cloud/DataErrorEvent.h"

#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

namespace VeltaEngine::CloudWebService
{
void DataErrorEvent::TransferFields(JsonWriteTransfer& transfer)
{
    CloudServiceEvent::TransferFields(transfer);
    transfer.Transfer(m_ErrorName, "name");
    transfer.Transfer(m_CustomParams, "custom_params");
}
} // namespace VeltaEngine::CloudWebService
