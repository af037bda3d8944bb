#include "Runtime/Serialization/ReferenceRemapTransfer.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

ReferenceRemapTransfer::ReferenceRemapTransfer(TransferFlags flags, bool writeBack)
    : TransferBase(flags), m_Functor(nullptr), m_MetaFlagStack(kMemTempAlloc),
      m_CurrentMetaFlags(kMetaNone), m_WriteBack(writeBack)
{
    m_MetaFlagStack.Reserve(4);
    m_MetaFlagStack.PushBack(kMetaNone);
}

void ReferenceRemapTransfer::PushMetaFlags(TransferMetaFlags metaFlags)
{
    m_CurrentMetaFlags = metaFlags | m_MetaFlagStack.back();
    m_MetaFlagStack.PushBack(m_CurrentMetaFlags);
}

void ReferenceRemapTransfer::PopMetaFlags()
{
    // The bottom entry stays, so that unbalanced pops cannot empty the stack.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.Resize(m_MetaFlagStack.size() - 1);
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

void ReferenceRemapTransfer::TransferInstanceId(std::int32_t& instanceId)
{
    if (m_Functor == nullptr)
        return;
    const std::int32_t remapped = m_Functor->GenerateInstanceID(instanceId, m_CurrentMetaFlags);
    if (m_WriteBack)
        instanceId = remapped;
}
