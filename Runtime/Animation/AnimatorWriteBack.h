#pragma once

// What an animator's binding runs around its evaluation and in its outputs' second pass. The
// follow-up of the evaluation runs on the evaluation's thread. The second pass comes in three
// steps over a batch of animators: the callbacks on the main thread, then the write of the
// pose into the hierarchy answered as pending, on a job thread (the writes into one hierarchy
// in one job, in batch order), then on the main thread what follows the write.
class AnimatorWriteBack
{
public:
    virtual void AfterEvaluation() = 0;
    virtual void BeforeWrite() = 0;
    // The transform hierarchy the pose is still to be written into; null when nothing is.
    virtual const void* GetPendingWriteHierarchy() const = 0;
    virtual void WritePose() = 0;
    virtual void AfterWrite() = 0;

protected:
    ~AnimatorWriteBack() = default;
};
