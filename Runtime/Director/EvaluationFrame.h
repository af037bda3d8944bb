#pragma once

#include <cstdint>

class Object;
class Playable;

enum PlayableEvaluationKind
{
    kEvaluationFrameUpdate = 0,
    kEvaluationGraphStart = 1,
    kEvaluationGraphStop = 2,
    kEvaluationExplicit = 3,
    kEvaluationGraphDestroy = 4,
};

// What one traversal shares between all the nodes it visits; the weight, speed and play
// state fields are rewritten before each child.
struct EvaluationFrame
{
    std::uint64_t frameId = 0;
    double deltaTime = 0.0;
    double rootTime = 0.0;
    float reservedFloat = 1.0f;
    int reservedInt = 0;
    Object* userData = nullptr;
    float effectiveWeight = 1.0f;
    float weight = 1.0f;
    float effectiveSpeed = 1.0f;
    int effectivePlayState = 1;
    int kind = kEvaluationFrameUpdate;
};

// One per visited node, on the stack.
struct VisitContext
{
    EvaluationFrame* frame = nullptr;
    Playable* node = nullptr;
    Playable* parent = nullptr;
    float portWeight = 1.0f;
    bool topologyChanged = false;
};
