#pragma once

#include "Runtime/Objects/Behaviour.h"

// The common base of the audio components; it adds nothing to Behaviour.
class AudioBehaviour : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~AudioBehaviour() override = default;
};
