#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

namespace kinetra
{
struct ValueArray;
struct ValueArrayConstant;
struct ValuePresenceMask;
} // namespace kinetra

// Stacks its inputs as layers: each blends over the layers below it by its port weight,
// overriding or adding, through its value mask.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    struct LayerRecord
    {
        const kinetra::HumanPoseMask* bodyMask = nullptr;
        float weight = 0.0f;
        bool additive = false;
    };

    ~AnimationLayerMixerPlayable() override;

    void SetInputWeight(int index, float weight) override;
    bool ConnectInput(Playable* playable, int index) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    void CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight) override;
    void AllocateMemory(const AnimationPlayableEvaluationContext& binding) override;
    void DeallocateMemory() override;

    // Null for an index past the layers.
    LayerRecord* GetLayer(int index);
    void SetLayerAdditive(int index, bool additive);

private:
    void BlendLayer(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                    AnimationPlayableEvaluationOutput& output, const AnimationPlayableEvaluationOutput& layer,
                    bool additive, bool rootMotionCounts, float weight);

    std::vector<kinetra::PlayableEvaluationBuffer*> m_LayerBuffers;
    // The values below the layer being evaluated, made once per binding.
    kinetra::ValueArray* m_Current = nullptr;
    const kinetra::ValueArrayConstant* m_CurrentConstant = nullptr;
    std::vector<kinetra::ValuePresenceMask*> m_LayerMasks;
    std::vector<std::uint8_t> m_LayerRootMotion;
    std::vector<LayerRecord> m_Layers;
};
