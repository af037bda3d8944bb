#pragma once

#include "Runtime/Animation/AnimationPlayableEvaluation.h"
#include "Runtime/Animation/AnimationTreeEvaluator.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <memory>
#include <vector>

class AnimationClip;
class AnimatorHumanoid;
class AnimatorWriteBack;
class Transform;
struct AnimationSetBindings;
struct AnimatorValueBindings;
namespace kinetra
{
struct AvatarConstant;
struct ClipBindingSet;
struct ValueArray;
} // namespace kinetra

// What an animator binds: the value layout of its controller's clips, each clip's table from
// values to curves, the values its hierarchy holds when nothing animates them, and the
// transforms those values are written to.
class AnimatorBinding
{
public:
    AnimatorBinding();
    ~AnimatorBinding();
    AnimatorBinding(const AnimatorBinding&) = delete;
    AnimatorBinding& operator=(const AnimatorBinding&) = delete;

    // Binds the clip set to the hierarchy under root; false when there is nothing to bind.
    // With root motion the evaluation also gives the motion of the clips' motion or root curves.
    // The write-back (none: the binding only evaluates) runs in the outputs' passes.
    bool Bind(const AnimationSetBindings& clips, Transform& root, const kinetra::AvatarConstant* avatar, int updateMode,
              bool rootMotion, AnimatorWriteBack* writeBack);
    bool IsBound() const { return m_Evaluator != nullptr; }

    AnimationTreeEvaluator& GetEvaluator();
    // While disabled the output's passes neither evaluate nor write.
    void SetEvaluationEnabled(bool enabled);
    const AnimationPlayableEvaluationContext& GetContext() const { return m_Context; }
    const kinetra::ValueArray* GetResult() const;
    // The evaluated transform values into the hierarchy, one change notification per root, then
    // the property values.
    void WriteValues(Transform& root) const;
    // The same in two steps: the values without notifications (any thread, one per
    // hierarchy), then the notifications (main thread).
    void WriteValuesSilently(Transform& root) const;
    // The evaluated property values (floats, bools, object references) into their objects; main
    // thread only, after the transform values.
    void WritePropertyValues() const;
    // The values the hierarchy held when it was bound.
    void WriteDefaultValues(Transform& root) const;
    // The transform bound under; null until bound.
    Transform* GetRoot() const { return m_Root; }
    // The humanoid steps when the avatar is human, else null.
    AnimatorHumanoid* GetHumanoid() const { return m_Humanoid.get(); }
    // The avatar bound to (an empty one without avatar).
    const kinetra::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }

private:
    class Evaluator;

    void ReadDefaults();

    kinetra::memory::KinetraAllocator m_Allocator;
    Transform* m_Root = nullptr;
    kinetra::ClipBindingSet* m_ClipSet = nullptr;
    std::vector<AnimationClipBindingEntry> m_Entries;
    kinetra::ValueArray* m_Defaults = nullptr;
    kinetra::AvatarConstant* m_DefaultAvatar = nullptr;
    const kinetra::AvatarConstant* m_Avatar = nullptr;
    AnimatorValueBindings* m_ValueBindings = nullptr;
    AnimationPlayableEvaluationContext m_Context;
    std::unique_ptr<AnimatorHumanoid> m_Humanoid;
    std::unique_ptr<Evaluator> m_Evaluator;
};
