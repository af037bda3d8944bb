#include "AnimatorControllerFixture.h"

#include "Runtime/Animation/Kinetra/BlendTree.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <cmath>

namespace
{
using namespace kinetra;

// Trees compiled from descriptions with parameters "X" and "Y"; clip i is (i + 1) seconds long.
class BlendTreeTest : public AnimatorControllerTest
{
protected:
    struct Leaves
    {
        std::vector<float> weights; // by clip id
        float duration = 0.0f;
    };

    Leaves Evaluate(const BlendTreeDescription& tree, float x, float y = 0.0f)
    {
        AnimatorControllerDescription description;
        description.parameters = {Float("X"), Float("Y"), Float("A"), Float("B")};
        AnimatorLayerDescription layer;
        AnimatorStateDescription state = State("Blend", -1);
        state.blendTrees.push_back(tree);
        layer.states.push_back(state);
        description.layers.push_back(layer);
        AnimatorController& controller = MakeController("tree", description);
        const ControllerConstant& constant = *controller.GetControllerConstant();
        const BlendTreeConstant& compiled =
            *constant.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0];
        ValueArray* values = CreateValueArray(*constant.m_Values, allocator);
        values->m_FloatValues[0] = x;
        values->m_FloatValues[1] = y;
        values->m_FloatValues[2] = a;
        values->m_FloatValues[3] = b;
        BlendTreeResult* result = CreateBlendTreeResult(CountBlendTreeLeaves(compiled), allocator);
        BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(BlendTreeWorkspaceSize(compiled), allocator);
        const float lengths[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
        EvaluateBlendTree(compiled, {constant.m_Values.Get(), values}, *result, *workspace, {lengths, 5});
        Leaves leaves;
        leaves.weights.assign(5, 0.0f);
        for (std::uint32_t i = 0; i < result->capacity && result->leaves[i].clipId != kInvalidId; ++i)
            leaves.weights[result->leaves[i].clipId] += result->leaves[i].weight;
        leaves.duration = result->duration;
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyBlendTreeResult(result, allocator);
        DestroyValueArray(values, allocator);
        return leaves;
    }

    static BlendTreeDescription TwoD(std::uint32_t type, std::vector<std::pair<float, float>> positions)
    {
        BlendTreeDescription tree;
        tree.blendType = type;
        tree.parameter = "X";
        tree.parameterY = "Y";
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            BlendChildDescription child;
            child.clip = static_cast<std::int32_t>(i);
            child.positionX = positions[i].first;
            child.positionY = positions[i].second;
            tree.children.push_back(child);
        }
        return tree;
    }

    memory::KinetraAllocator allocator{kMemAnimation};
    float a = 0.0f, b = 0.0f;
};

TEST_F(BlendTreeTest, OneDimensionalWeightsFollowTheThresholdsAndClamp)
{
    BlendTreeDescription tree;
    tree.parameter = "X";
    tree.children = {Child(0, 0.0f), Child(1, 1.0f), Child(2, 3.0f)};
    struct Case
    {
        float x;
        float w0, w1, w2;
    };
    const Case cases[] = {{0.25f, 0.75f, 0.25f, 0.0f}, {-2.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.5f, 0.5f},
                          {9.0f, 0.0f, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        const Leaves leaves = Evaluate(tree, c.x);
        EXPECT_NEAR(leaves.weights[0], c.w0, 1e-6f);
        EXPECT_NEAR(leaves.weights[1], c.w1, 1e-6f);
        EXPECT_NEAR(leaves.weights[2], c.w2, 1e-6f);
        EXPECT_NEAR(leaves.duration, c.w0 * 1.0f + c.w1 * 2.0f + c.w2 * 3.0f, 1e-5f);
    }
}

TEST_F(BlendTreeTest, DirectWeightsNormaliseOnlyATotalAboveOne)
{
    BlendTreeDescription tree;
    tree.blendType = kBlendDirect;
    tree.normalizedBlendValues = true;
    BlendChildDescription first, second;
    first.clip = 0;
    first.directParameter = "A";
    second.clip = 1;
    second.directParameter = "B";
    tree.children = {first, second};
    a = 0.8f;
    b = 0.6f;
    Leaves leaves = Evaluate(tree, 0.0f);
    EXPECT_NEAR(leaves.weights[0], 0.571f, 1e-3f);
    EXPECT_NEAR(leaves.weights[1], 0.429f, 1e-3f);
    a = -0.5f;
    b = 0.8f;
    leaves = Evaluate(tree, 0.0f);
    EXPECT_EQ(leaves.weights[0], 0.0f);
    EXPECT_NEAR(leaves.weights[1], 0.8f, 1e-6f);
    // Weight 0.8 of a two-second clip: the duration is divided by the weight.
    EXPECT_NEAR(leaves.duration, 2.0f, 1e-5f);
}

TEST_F(BlendTreeTest, TwoDimensionalBlendsGiveTheChildAtTheInputItsWholeWeight)
{
    // Centre, forward, right, back, left.
    const std::vector<std::pair<float, float>> plus = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (std::uint32_t type : {kBlendSimpleDirectional2D, kBlendFreeformDirectional2D, kBlendFreeformCartesian2D})
    {
        SCOPED_TRACE(type);
        const BlendTreeDescription tree = TwoD(type, plus);
        Leaves leaves = Evaluate(tree, 1.0f, 0.0f);
        EXPECT_NEAR(leaves.weights[2], 1.0f, 1e-4f);
        leaves = Evaluate(tree, 0.0f, 0.0f);
        EXPECT_NEAR(leaves.weights[0], 1.0f, 1e-4f);
        // Halfway to forward: centre and forward share it, the others get nothing.
        leaves = Evaluate(tree, 0.0f, 0.5f);
        EXPECT_NEAR(leaves.weights[0], 0.5f, 1e-4f);
        EXPECT_NEAR(leaves.weights[1], 0.5f, 1e-4f);
        EXPECT_NEAR(leaves.weights[3] + leaves.weights[4] + leaves.weights[2], 0.0f, 1e-4f);
        float sum = 0.0f;
        leaves = Evaluate(tree, 0.3f, 0.7f);
        for (float weight : leaves.weights)
        {
            EXPECT_GE(weight, 0.0f);
            sum += weight;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    }
}

TEST_F(BlendTreeTest, SimpleDirectionalBeyondAChildRenormalisesItsNeighbours)
{
    // No centre: on the right child's direction, beyond it, h < 0 leaves right and its
    // neighbour, renormalised.
    const BlendTreeDescription tree = TwoD(kBlendSimpleDirectional2D, {{0, 1}, {1, 0}, {0, -1}});
    const Leaves leaves = Evaluate(tree, 2.0f, 0.0f);
    EXPECT_NEAR(leaves.weights[1], 1.0f, 1e-5f);
    EXPECT_NEAR(leaves.weights[0] + leaves.weights[2], 0.0f, 1e-5f);
}

TEST_F(BlendTreeTest, NestedTreesMultiplyTheirWeights)
{
    BlendTreeDescription outer;
    outer.parameter = "X";
    BlendChildDescription nested;
    nested.childTree = 1;
    nested.threshold = 1.0f;
    outer.children = {Child(0, 0.0f), nested};
    BlendTreeDescription inner;
    inner.parameter = "Y";
    inner.children = {Child(1, 0.0f), Child(2, 1.0f)};
    AnimatorControllerDescription built;
    built.parameters = {Float("X", 0.5f), Float("Y", 0.25f)};
    AnimatorLayerDescription layer;
    AnimatorStateDescription state = State("Blend", -1);
    state.blendTrees = {outer, inner};
    layer.states.push_back(state);
    built.layers.push_back(layer);
    AnimatorController& controller = MakeController("nested", built);
    const ControllerConstant& constant = *controller.GetControllerConstant();
    const BlendTreeConstant& compiled =
        *constant.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0];
    ASSERT_EQ(compiled.m_NodeCount, 5u);
    BlendTreeResult* result = CreateBlendTreeResult(3, allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(BlendTreeWorkspaceSize(compiled), allocator);
    const float lengths[] = {1.0f, 1.0f, 1.0f};
    EvaluateBlendTree(compiled, {constant.m_Values.Get(), constant.m_DefaultValues.Get()}, *result, *workspace,
                      {lengths, 3});
    ASSERT_EQ(result->leaves[2].clipId, 2u);
    EXPECT_NEAR(result->leaves[0].weight, 0.5f, 1e-6f);
    EXPECT_NEAR(result->leaves[1].weight, 0.375f, 1e-6f);
    EXPECT_NEAR(result->leaves[2].weight, 0.125f, 1e-6f);
    EXPECT_EQ(result->leaves[2].leafOrdinal, 2);
    DestroyBlendTreeWorkspace(workspace, allocator);
    DestroyBlendTreeResult(result, allocator);
}
} // namespace
