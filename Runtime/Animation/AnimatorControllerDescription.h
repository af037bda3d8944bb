#pragma once

#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AnimatorController;

// A controller described by names, as tools and tests write one; BuildAnimatorController
// compiles it into the controller's constant, name table and clip list.
struct AnimatorParameterDescription
{
    std::string name;
    std::uint32_t type = kinetra::kFloatValueType; // float, int, bool or trigger
    float defaultFloat = 0.0f;
    std::int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorConditionDescription
{
    std::uint32_t mode = kinetra::kConditionIf;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransitionDescription
{
    // A state of the same state machine, or one of its selectors.
    std::string destination;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitTime = 0.9f;
    bool hasExitTime = false;
    bool hasFixedDuration = false;
    std::int32_t interruptionSource = kinetra::kInterruptionNone;
    bool orderedInterruption = true;
    bool canTransitionToSelf = false;
    std::vector<AnimatorConditionDescription> conditions;
};

struct BlendChildDescription
{
    // A clip (index into the controller's clips) or, when negative, a nested tree.
    std::int32_t clip = -1;
    std::int32_t childTree = -1;
    float threshold = 0.0f;
    float positionX = 0.0f;
    float positionY = 0.0f;
    std::string directParameter;
    float timeScale = 1.0f;
    float cycleOffset = 0.0f;
    bool mirror = false;
};

struct BlendTreeDescription
{
    std::uint32_t blendType = kinetra::kBlend1D;
    std::string parameter;
    std::string parameterY;
    bool normalizedBlendValues = false;
    std::vector<BlendChildDescription> children;
};

struct AnimatorStateDescription
{
    std::string name;
    std::string tag;
    // One clip, or (clip < 0) the first of blendTrees, whose children may name the others.
    std::int32_t clip = -1;
    std::vector<BlendTreeDescription> blendTrees;
    float speed = 1.0f;
    std::string speedParameter;
    float cycleOffset = 0.0f;
    bool loop = true;
    bool mirror = false;
    bool writeDefaultValues = true;
    bool ikOnFeet = false;
    std::vector<AnimatorTransitionDescription> transitions;
};

struct AnimatorSelectorTransitionDescription
{
    std::string destination;
    std::vector<AnimatorConditionDescription> conditions;
};

// The entry or exit of a (sub-)state machine, flattened into its layer's state machine.
struct AnimatorSelectorDescription
{
    std::string name;
    bool isEntry = true;
    std::vector<AnimatorSelectorTransitionDescription> transitions;
};

struct AnimatorLayerDescription
{
    std::string name = "Base Layer";
    std::vector<AnimatorStateDescription> states;
    std::vector<AnimatorTransitionDescription> anyStateTransitions;
    std::vector<AnimatorSelectorDescription> selectors;
    std::string defaultState;
    float defaultWeight = 1.0f;
    std::int32_t blendingMode = kinetra::kLayerBlendingOverride;
    bool ikPass = false;
};

struct AnimatorControllerDescription
{
    std::vector<AnimatorParameterDescription> parameters;
    std::vector<AnimatorLayerDescription> layers;
    std::vector<std::int32_t> clips;
};

// The CRC-32 of a name, as the controller hashes parameter, state and layer names.
std::uint32_t AnimatorNameHash(std::string_view name);

// Replaces the controller's constant, names and clips with the description's. Names that do not
// resolve (a destination, a parameter) are reported as an error naming them and the compiled
// controller leaves them out; answers false when anything was left out.
bool BuildAnimatorController(AnimatorController& controller, const AnimatorControllerDescription& description);
