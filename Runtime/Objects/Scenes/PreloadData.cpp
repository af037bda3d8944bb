#include "Runtime/Objects/Scenes/PreloadData.h"

#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord PreloadData::s_TypeRecord;

PreloadData::PreloadData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

template <class TransferFunction>
void PreloadData::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

void PreloadData::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void PreloadData::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void PreloadData::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    TransferFields(transfer);
}

void PreloadData::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void PreloadData::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void PreloadData::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    TransferFields(transfer);
}

void RegisterPreloadDataClass()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    registry->Register(DescribeClass<PreloadData>(&NamedObject::s_TypeRecord,
                                                  &ProduceInstanceOf<PreloadData>, "PreloadData",
                                                  PreloadData::kPersistentTypeId));
}
