#include "Runtime/Audio/AudioBehaviour.h"

TypeRecord AudioBehaviour::s_TypeRecord;

AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}
