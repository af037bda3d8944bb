#pragma once

#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/AnimationTreeEvaluator.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ClipBindings.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Director/DirectorManager.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <array>
#include <memory>


// Values: one position, one rotation and two floats. Clip "walk" drives the position, the
// rotation (as Euler angles about x) and float 0; clip "run" drives the position and float 1.
// Every curve is a straight line over one second, so every sample is known.
class AnimationPlayableTest : public LegacyAnimationTest
{
protected:
    struct Lines
    {
        kinetra::float4 positionFrom, positionTo;
        float eulerXFrom = 0.0f, eulerXTo = 0.0f;
        float floatFrom = 0.0f, floatTo = 0.0f;
        int floatIndex = 0;
        bool rotation = false;
    };

    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        const kinetra::ValueConstant entries[] = {{101, kinetra::kPositionValueType, 0},
                                                  {102, kinetra::kQuaternionValueType, 0},
                                                  {103, kinetra::kFloatValueType, 0},
                                                  {104, kinetra::kFloatValueType, 1}};
        set = kinetra::CreateClipBindingSet(2, allocator);
        set->valueConstant = kinetra::CloneValueArrayConstant(entries, 4, allocator);
        defaults = kinetra::CreateValueArray(*set->valueConstant, allocator);
        defaults->m_PositionValues[0] = {10.0f, 20.0f, 30.0f, 0.0f};
        defaults->m_FloatValues[0] = 5.0f;
        defaults->m_FloatValues[1] = -5.0f;
        walkLines = {{0, 0, 0, 0}, {1, 2, 3, 0}, 0.0f, 180.0f, 0.0f, 4.0f, 0, true};
        runLines = {{4, 4, 4, 0}, {0, 8, -4, 0}, 0, 0, 2.0f, 6.0f, 1, false};
        walk = &MakeClipWithLines("walk", walkLines, 0);
        run = &MakeClipWithLines("run", runLines, 1);
        context.valueConstant = set->valueConstant;
        context.defaultValues = defaults;
        context.clips = entriesTable.data();
        context.clipCount = 2;
    }

    void TearDown() override
    {
        DestroyDirectorManagerInstance();
        kinetra::DestroyValueArray(defaults, allocator);
        kinetra::DestroyClipBindingSet(set, allocator);
        LegacyAnimationTest::TearDown();
    }

    static AnimationCurve Line(float from, float to)
    {
        return ScalarLine(from, to, 1.0f);
    }

    AnimationClip& MakeClipWithLines(const char* name, const Lines& lines, int slot)
    {
        AnimationClip& clip = MakeClip(name, false);
        std::vector<AnimationCurve> curves = {Line(lines.positionFrom.x, lines.positionTo.x),
                                              Line(lines.positionFrom.y, lines.positionTo.y),
                                              Line(lines.positionFrom.z, lines.positionTo.z),
                                              Line(lines.floatFrom, lines.floatTo)};
        if (lines.rotation)
        {
            curves.push_back(Line(lines.eulerXFrom, lines.eulerXTo));
            curves.push_back(Line(1.0f, 2.0f)); // y and z: recognisably non-constant, then zeroed below
            curves.push_back(Line(1.0f, 2.0f));
        }
        kinetra::ClipMuscleConstant* muscle = kinetra::CreateClipMuscleConstant(clip.GetMuscleClipAllocator(), 0);
        ClipCurveCompileInput input;
        for (const AnimationCurve& curve : curves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(ClipCurveForm::kStreamed);
        }
        std::vector<std::uint32_t> index;
        muscle->m_Clip.Set(CompileClipCurves(input, clip.GetMuscleClipAllocator(), index));
        muscle->m_StartTime = 0.0f;
        muscle->m_StopTime = 1.0f;
        muscle->m_LoopTime = true;
        clip.SetMuscleClip(muscle, 1024);
        for (std::size_t i = 1; i < index.size(); ++i)
            EXPECT_EQ(index[i], index[0] + i) << "the bindings below read consecutive curves";

        kinetra::ClipBindings& bindings = set->bindings[slot];
        kinetra::AllocateClipBindingArrays(bindings, *set->valueConstant, allocator);
        bindings.clip = muscle;
        bindings.positionCurve[0] = static_cast<std::int16_t>(index[0]);
        bindings.floatCurve[lines.floatIndex] = static_cast<std::int16_t>(index[3]);
        if (lines.rotation)
            bindings.eulerCurve[0] = static_cast<std::int16_t>(index[4]);
        entriesTable[static_cast<std::size_t>(slot)] = {&clip, muscle, &bindings, 0};
        return clip;
    }

    // The curves' values at a clip time (the rotation's y and z curves are ignored: the
    // expectation below uses a clip whose Euler y and z follow them).
    static kinetra::float4 PositionAt(const Lines& lines, float t)
    {
        return lines.positionFrom + t * (lines.positionTo - lines.positionFrom);
    }
    static float FloatAt(const Lines& lines, float t) { return lines.floatFrom + t * (lines.floatTo - lines.floatFrom); }
    static kinetra::float4 RotationAt(const Lines& lines, float t)
    {
        const float x = lines.eulerXFrom + t * (lines.eulerXTo - lines.eulerXFrom);
        return kinetra::QuaternionFromEuler({x, 1.0f + t, 1.0f + t}, 0);
    }

    PlayableGraph* NewGraph(AnimationPlayableOutput** output)
    {
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        *output = graph->CreateOutput<AnimationPlayableOutput>(0u);
        return graph;
    }

    kinetra::memory::KinetraAllocator allocator{kMemAnimation};
    kinetra::ClipBindingSet* set = nullptr;
    kinetra::ValueArray* defaults = nullptr;
    std::array<AnimationClipBindingEntry, 2> entriesTable{};
    AnimationPlayableEvaluationContext context;
    Lines walkLines, runLines;
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
};

inline void ExpectNear4(const kinetra::float4& actual, const kinetra::float4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
