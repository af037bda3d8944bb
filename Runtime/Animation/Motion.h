#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"

// Anything an animation player can play: a clip, or a blend of clips. The muscle queries
// describe the clip's precompiled form; a motion without one answers zero.
class Motion : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    Motion(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    virtual float MuscleDuration() const = 0;
    virtual float MuscleAngularSpeed() const = 0;
    virtual Vector3f MuscleAverageVelocity() const = 0;
    virtual double MuscleSpeedEstimate() const = 0;
    virtual bool UsesHumanMuscles() const = 0;
    virtual bool MuscleLoops() const = 0;
    virtual bool IsLegacy() const = 0;

protected:
    ~Motion() override = default;
};
