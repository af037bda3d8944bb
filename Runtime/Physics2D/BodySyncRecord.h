#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics2D/ListNode2D.h"

class Rigidbody2D;

struct Pose2D
{
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity;
};

// The poses and flags of one rigidbody that the step's write-back and the per-frame
// interpolation use.
struct BodySyncRecord
{
    explicit BodySyncRecord(Rigidbody2D* body) : links(body), owner(body) {}

    ListNode2D<Rigidbody2D> links;
    Rigidbody2D* owner;
    Pose2D previousPose;
    Pose2D writtenPose;
    Pose2D currentPose;
    float savedAngularVelocity = 0;
    bool writing = false;
    bool hasPrevious = false;
    bool rotationMovePending = false;

    // Forgets the previous pose and takes the written pose as current and previous.
    void ResetPoses()
    {
        hasPrevious = false;
        currentPose = writtenPose;
        previousPose = writtenPose;
    }
};
