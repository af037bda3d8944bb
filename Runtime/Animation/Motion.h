#pragma once

#include "Runtime/Animation/AnimationUserList.h"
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
    void ReleaseBeforeDestroy() override;

    virtual float MuscleDuration() const = 0;
    virtual float MuscleAngularSpeed() const = 0;
    virtual Vector3f MuscleAverageVelocity() const = 0;
    virtual double MuscleSpeedEstimate() const = 0;
    virtual bool UsesHumanMuscles() const = 0;
    virtual bool MuscleLoops() const = 0;
    virtual bool IsLegacy() const = 0;

    // Mutual links with the controllers whose clip set holds this motion.
    AnimationUserList& GetUserList() { return m_Users; }

protected:
    ~Motion() override = default;

private:
    AnimationUserList m_Users{*this};
};

// Sends the message to every user of the motion ("OnDidModifyMotion", "OnDidDeleteMotion").
void NotifyMotionUsers(Motion& motion, const EngineMessageId& message);
