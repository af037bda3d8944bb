#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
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

template <class TransferFunction>
void ComputeShader::TransferVariants(TransferFunction& transfer)
{
    transfer.Transfer(m_Variants, "variants");
}

// The data holds no object references.
DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(ComputeShader, NamedObject, TransferVariants)
