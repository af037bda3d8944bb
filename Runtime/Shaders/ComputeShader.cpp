#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord ComputeShader::s_TypeRecord;

ComputeShader::ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Object* ComputeShader::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<ComputeShader>(label, mode);
}

void ComputeShader::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.Transfer(m_Variants, "variants");
}

void ComputeShader::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    transfer.Transfer(m_Variants, "variants");
}

// The data holds no object references.
void ComputeShader::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
}

void ComputeShader::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    transfer.Transfer(m_Variants, "variants");
}

void ComputeShader::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    transfer.Transfer(m_Variants, "variants");
}

void ComputeShader::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    transfer.Transfer(m_Variants, "variants");
}

void ComputeShader::RegisterType()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    registry->Register(DescribeClass<ComputeShader>(&NamedObject::s_TypeRecord, &ComputeShader::Create,
                                                    "ComputeShader", ComputeShader::kPersistentTypeId));
}
