#include "Runtime/Audio/mixer/AudioMixerGroup.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioMixerGroup::s_TypeRecord;

namespace
{
// The awake-mode bit of an object created from code.
constexpr std::int32_t kAwakeCreatedFromCode = 4;
} // namespace

AudioMixerGroup::AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

void AudioMixerGroup::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeCreatedFromCode) != 0)
        NewGUID(m_GroupID);
}

template <class TransferFunction>
void AudioMixerGroup::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    if constexpr (!TransferFunction::IsReferenceRemap())
        transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}

DEFINE_FIELD_TRANSFERS(AudioMixerGroup, NamedObject, TransferFields)
