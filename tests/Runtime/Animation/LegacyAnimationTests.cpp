#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Objects/ObjectMap.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <limits>
#include <string>

namespace
{
class LegacyAnimationPlayback : public LegacyAnimationTest
{
protected:
    // A clip holding one constant position of the root.
    AnimationClip& Still(const char* name, const Vector3f& position, std::int32_t wrapMode = 2)
    {
        AnimationClip& clip = MakeClip(name);
        AddPosition(clip, "", position, position, 1);
        clip.SetWrapMode(wrapMode);
        return clip;
    }
};
} // namespace

// Positions of the root and rotations of a child at chosen times equal the straight lines the
// keys describe; a looping clip keeps following them after its end.
TEST_F(LegacyAnimationPlayback, SampledValuesFollowTheAnalyticCurves)
{
    GameObject& root = MakeObject("Runner");
    GameObject& arm = MakeChild(root, "Arm");
    AnimationClip& walk = MakeClip("walk");
    AddPosition(walk, "", Vector3f(0, 0, 0), Vector3f(4, 2, 0), 2);
    AddYaw(walk, "Arm", 90, 2);
    walk.SetWrapMode(kWrapModeRepeat);
    Animation& animation = Animated(root, {&walk});
    animation.Play("walk", kPlayModeSameLayer);
    for (double t : {0.0, 0.5, 1.25, 1.9, 2.5})
    {
        SCOPED_TRACE(t);
        animation.UpdateAnimation(t);
        const float local = float(std::fmod(t, 2.0));
        ExpectNear(TransformOf(root).LocalPosition(), Vector3f(2 * local, local, 0), 1e-4f);
        ExpectRotation(TransformOf(arm).LocalRotation(), Yaw(45 * local), 1e-4f);
    }
    EXPECT_TRUE(animation.IsPlayingName("walk"));
}

// A cross-fade of 0.3 s moves the weights linearly: at 0.1 s two thirds stay with the old state;
// after the fade the old state is stopped and the new one drives the value alone.
TEST_F(LegacyAnimationPlayback, CrossFadeBlendsByTheFadingWeights)
{
    GameObject& root = MakeObject("Fader");
    AnimationClip& a = Still("a", Vector3f(1, 0, 0));
    AnimationClip& b = Still("b", Vector3f(3, 0, 0));
    Animation& animation = Animated(root, {&a, &b});
    animation.Play("a", kPlayModeSameLayer);
    animation.CrossFadeByName("b", kPlayModeSameLayer, 0.3f);
    AnimationState& stateA = *animation.GetState("a");
    AnimationState& stateB = *animation.GetState("b");

    animation.UpdateAnimation(0.1);
    EXPECT_NEAR(stateA.GetWeight(), 2.0f / 3, 1e-5f);
    EXPECT_NEAR(stateB.GetWeight(), 1.0f / 3, 1e-5f);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 1 * 2.0f / 3 + 3 * 1.0f / 3, 1e-4f);

    animation.UpdateAnimation(0.15);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 2.0f, 1e-4f);

    animation.UpdateAnimation(0.35);
    EXPECT_FALSE(stateA.IsEnabled());
    EXPECT_FLOAT_EQ(stateA.GetWeight(), 0);
    EXPECT_FLOAT_EQ(stateB.GetWeight(), 1);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 3.0f, 1e-3f);
}

// A non-looping state played without fade is stopped in the update that reaches its end, and
// its final pose is applied in full.
TEST_F(LegacyAnimationPlayback, ClampedStateEndsOnItsFinalPose)
{
    GameObject& root = MakeObject("Once");
    AnimationClip& move = MakeClip("move");
    AddPosition(move, "", Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1);
    move.SetWrapMode(kWrapModeClampStop);
    Animation& animation = Animated(root, {&move});
    animation.Play("move", kPlayModeSameLayer);
    animation.UpdateAnimation(0.5);
    EXPECT_TRUE(animation.IsPlaying());
    animation.UpdateAnimation(1.2);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 1.0f, 1e-4f);
}

// A queued play waits behind a looping state forever; the clone counts as playing its source's
// name once it runs, and Stop empties the queue but keeps the disabled clone.
TEST_F(LegacyAnimationPlayback, QueuedPlayWaitsForThePlayingStates)
{
    GameObject& root = MakeObject("Queue");
    AnimationClip& loop = Still("loop", Vector3f(1, 0, 0), kWrapModeRepeat);
    AnimationClip& once = Still("once", Vector3f(2, 0, 0), kWrapModeClampStop);
    AnimationClip& next = Still("next", Vector3f(5, 0, 0), kWrapModeRepeat);
    Animation& animation = Animated(root, {&loop, &once, &next});

    animation.Play("loop", kPlayModeSameLayer);
    animation.Play("next", kPlayModeQueued);
    ASSERT_NE(animation.GetState("next - Queued Clone"), nullptr);
    animation.UpdateAnimation(5.0);
    EXPECT_FALSE(animation.IsPlayingName("next"));
    animation.Stop();
    EXPECT_NE(animation.GetState("next - Queued Clone"), nullptr);
    EXPECT_FALSE(animation.GetState("next - Queued Clone")->IsEnabled());

    animation.Play("once", kPlayModeSameLayer);
    animation.Play("next", kPlayModeQueued);
    animation.UpdateAnimation(5.5);
    EXPECT_TRUE(animation.IsPlayingName("next"));
    EXPECT_FALSE(animation.GetState("next")->IsEnabled());
    animation.UpdateAnimation(6.0);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 5.0f, 1e-4f);
}

// A higher layer takes the properties it animates completely; a lower layer still drives the
// others. Two states of one layer at half weight blend half and half.
TEST_F(LegacyAnimationPlayback, LayersTakeWeightFromTheTopDown)
{
    GameObject& root = MakeObject("Layers");
    GameObject& head = MakeChild(root, "Head");
    AnimationClip& body = Still("body", Vector3f(1, 0, 0));
    AddPosition(body, "Head", Vector3f(0, 1, 0), Vector3f(0, 1, 0), 1);
    AnimationClip& over = Still("over", Vector3f(7, 0, 0));
    AnimationClip& half = Still("half", Vector3f(3, 0, 0));
    Animation& animation = Animated(root, {&body, &over, &half});

    AnimationState& top = *animation.GetState("over");
    top.SetLayer(1);
    animation.Play("over", kPlayModeSameLayer);
    animation.Play("body", kPlayModeSameLayer);
    animation.UpdateAnimation(0.1);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 7.0f, 1e-4f);
    EXPECT_NEAR(TransformOf(head).LocalPosition().y, 1.0f, 1e-4f);

    top.Stop();
    animation.GetState("half")->SetEnabled(true);
    animation.GetState("half")->SetWeight(0.5f);
    animation.GetState("body")->SetWeight(0.5f);
    animation.UpdateAnimation(0.2);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 2.0f, 1e-4f);
}

// Rotations q and -q at equal weights blend to q: the second is turned onto the first's side.
TEST_F(LegacyAnimationPlayback, OppositeQuaternionsBlendToTheSameRotation)
{
    GameObject& root = MakeObject("Turn");
    const Quaternionf q = Yaw(60);
    AnimationClip* clips[2];
    const char* names[2] = {"plus", "minus"};
    for (int i = 0; i < 2; ++i)
    {
        AnimationClip& clip = MakeClip(names[i]);
        const Quaternionf value = i == 0 ? q : -q;
        const KeyframeQuat keys[] = {{0, value, {}, {}}, {1, value, {}, {}}};
        QuaternionCurve record;
        record.curve.AssignKeys(keys, keys + 2);
        clip.GetRotationCurves().push_back(std::move(record));
        clip.SetWrapMode(kWrapModeRepeat);
        clip.ClipWasModified();
        clips[i] = &clip;
    }
    Animation& animation = Animated(root, {clips[0], clips[1]});
    for (const char* name : names)
    {
        animation.GetState(name)->SetEnabled(true);
        animation.GetState(name)->SetWeight(0.5f);
    }
    animation.UpdateAnimation(0.3);
    ExpectRotation(TransformOf(root).LocalRotation(), q, 1e-5f);
}

// Curves on a missing path stay unbound while the others animate; destroying a bound Transform
// rebinds at the next sample.
TEST_F(LegacyAnimationPlayback, BindingSkipsMissingTargetsAndFollowsDestroyedOnes)
{
    GameObject& root = MakeObject("Bind");
    GameObject& child = MakeChild(root, "Child");
    AnimationClip& clip = Still("clip", Vector3f(2, 0, 0));
    AddPosition(clip, "Nowhere", Vector3f(9, 9, 9), Vector3f(9, 9, 9), 1);
    AddPosition(clip, "Child", Vector3f(0, 4, 0), Vector3f(0, 4, 0), 1);
    Animation& animation = Animated(root, {&clip});
    animation.Play("clip", kPlayModeSameLayer);
    animation.UpdateAnimation(0.1);
    EXPECT_EQ(animation.GetBoundCurves().size(), 2u);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(TransformOf(child).LocalPosition().y, 4.0f, 1e-4f);

    DestroyGameObjectHierarchy(child);
    animation.UpdateAnimation(0.2);
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 2.0f, 1e-4f);
}

// The active flag of a child's game object is driven by a float curve through the
// "m_IsActive" attribute: values near zero deactivate it.
TEST_F(LegacyAnimationPlayback, FloatCurveDrivesTheActiveFlag)
{
    GameObject& root = MakeObject("Blink");
    GameObject& lamp = MakeChild(root, "Lamp");
    AnimationClip& clip = MakeClip("blink");
    FloatCurve record;
    record.curve = ScalarLine(1, 0, 1);
    record.attribute = "m_IsActive";
    record.path = "Lamp";
    record.classID = &GameObject::s_TypeRecord;
    clip.GetFloatCurves().push_back(std::move(record));
    clip.SetWrapMode(kWrapModeClampHold);
    clip.ClipWasModified();
    Animation& animation = Animated(root, {&clip});
    animation.Play("blink", kPlayModeSameLayer);
    animation.UpdateAnimation(0.5);
    EXPECT_TRUE(lamp.IsActive());
    animation.UpdateAnimation(1.5);
    EXPECT_FALSE(lamp.IsActive());
}

// Material curves write the renderer's own instance of the slot's material: a float, a colour
// component and a texture offset component; an empty slot, a slot past the last and a bad
// component selector write nothing, and the shared material keeps its values.
class LegacyAnimationOnRenderers : public LegacyAnimationPlayback
{
protected:
    void SetUp() override
    {
        m_WithRenderers = true;
        LegacyAnimationPlayback::SetUp();
    }

    // A child with a mesh renderer; the caller destroys it.
    GameObject& RenderedChild(GameObject& parent, const char* name)
    {
        GameObject* child = CreateGameObjectWithHideFlags(name, false, 0, "Transform", "MeshRenderer", nullptr);
        child->Activate();
        TransformOf(*child).SetParent(&TransformOf(parent), Transform::kLocalValuesStay);
        return *child;
    }
};

TEST_F(LegacyAnimationOnRenderers, MaterialCurvesWriteTheRenderersOwnMaterial)
{
    GameObject& root = MakeObject("Glow");
    GameObject* body = &RenderedChild(root, "Body");
    auto& renderer = *body->QueryComponent<Renderer>();
    auto* shared = static_cast<Material*>(ProduceObject(Material::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    renderer.SetMaterialCount(2);
    renderer.SetMaterialSlot(shared->GetInstanceID(), 0);
    shared->GetSavedProperties().GetOrAddTexEnv(PropertyIdForName("_MainTex")); // scale and offset belong to a texture

    AnimationClip& clip = MakeClip("glow");
    for (const char* attribute : {"_Glossiness", "[0]._Color.g", "_MainTex.offset.x", "_MainTex.scale.y",
                                  "[1]._Glossiness", "[7]._Glossiness", "_Color.q", "[x]._Glossiness"})
    {
        FloatCurve record;
        record.curve = ScalarLine(0, 1, 1);
        record.attribute = attribute;
        record.path = "Body";
        record.classID = &Material::s_TypeRecord;
        clip.GetFloatCurves().push_back(std::move(record));
    }
    clip.SetWrapMode(kWrapModeClampHold);
    clip.ClipWasModified();
    Animation& animation = Animated(root, {&clip});
    animation.Play("glow", kPlayModeSameLayer);
    animation.UpdateAnimation(0.25);

    Material* own = renderer.GetSharedMaterialAt(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, shared) << "the renderer took its own instance";
    EXPECT_NEAR(own->GetFloat(PropertyIdForName("_Glossiness")), 0.25f, 1e-5f);
    EXPECT_NEAR(own->GetColor(PropertyIdForName("_Color")).y, 0.25f, 1e-5f);
    const Vector4f scaleOffset = own->GetTextureScaleOffset(PropertyIdForName("_MainTex"));
    EXPECT_NEAR(scaleOffset.z, 0.25f, 1e-5f) << "offset x";
    EXPECT_NEAR(scaleOffset.y, 0.25f, 1e-5f) << "scale y";
    EXPECT_EQ(renderer.GetSharedMaterialAt(1), nullptr) << "an empty slot stays empty";
    EXPECT_EQ(renderer.MaterialCount(), 2) << "a slot past the last is not made";
    EXPECT_EQ(shared->GetFloat(PropertyIdForName("_Glossiness")), 0.0f);
    DestroyGameObjectHierarchy(*body);
}

// Culling by renderers: the component follows the renderers of its hierarchy, leaves the
// manager while none is visible, comes back when one becomes visible, forgets a destroyed one,
// and rejoins for good when culling is switched off.
TEST_F(LegacyAnimationOnRenderers, CullingFollowsTheRenderersOfTheHierarchy)
{
    GameObject& root = MakeObject("Flag");
    GameObject* cloth = &RenderedChild(root, "Cloth");
    auto& renderer = *cloth->QueryComponent<Renderer>();
    Animation& animation = Animated(root, {&Still("wave", Vector3f(3, 0, 0))});
    animation.Play("wave", kPlayModeSameLayer);
    ASSERT_TRUE(animation.GetManagerNode().IsLinked());

    animation.SetCullingType(3);
    EXPECT_EQ(animation.GetCullingType(), 1);
    ASSERT_EQ(animation.GetCullingRenderers().size(), 1u);
    EXPECT_EQ(animation.GetCullingRenderers()[0], &renderer);
    EXPECT_FALSE(animation.IsVisible());
    EXPECT_FALSE(animation.GetManagerNode().IsLinked()) << "no renderer is visible";
    GetAnimationManager()->Update();
    EXPECT_EQ(TransformOf(root).LocalPosition().x, 0.0f) << "culled: not animated";

    renderer.BecameVisible();
    EXPECT_TRUE(animation.IsVisible());
    EXPECT_TRUE(animation.GetManagerNode().IsLinked());
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 3.0f, 1e-4f) << "brought up to date at once";
    renderer.BecameInvisible();
    EXPECT_FALSE(animation.IsVisible());
    EXPECT_FALSE(animation.GetManagerNode().IsLinked());

    DestroyGameObjectHierarchy(*cloth);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
    animation.SetCullingType(0);
    EXPECT_TRUE(animation.GetManagerNode().IsLinked());
}

// More states than the fast path holds still blend, through the slow path.
TEST_F(LegacyAnimationPlayback, ManyContributingStatesUseTheSlowPath)
{
    GameObject& root = MakeObject("Crowd");
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < 40; ++i)
        clips.push_back(&Still(("s" + std::to_string(i)).c_str(), Vector3f(float(i), 0, 0)));
    Animation& animation = Animated(root, clips);
    for (int i = 0; i < 40; ++i)
    {
        AnimationState& state = *animation.GetState("s" + std::to_string(i));
        state.SetEnabled(true);
        state.SetWeight(1.0f / 40);
    }
    animation.UpdateAnimation(0.1);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 19.5f, 1e-3f);
}

// Refusals: unknown names, clips that are not legacy and a missing default clip.
TEST_F(LegacyAnimationPlayback, RefusalsReportTheirMessages)
{
    GameObject& root = MakeObject("Refuse");
    AnimationClip& modern = MakeClip("modern", false);
    AnimationClip& legacy = Still("legacy", Vector3f(1, 0, 0));
    ScopedLogCapture capture;
    Animation& animation = Animated(root, {&modern, &legacy});
    EXPECT_TRUE(capture.Contains("The AnimationClip 'modern' used by the Animation component "
                                 "'Refuse' must be marked as Legacy."));
    EXPECT_EQ(animation.GetStateCount(), 1u);

    EXPECT_TRUE(animation.Play("ghost", kPlayModeSameLayer));
    EXPECT_TRUE(capture.Contains("The animation state ghost could not be played because it "
                                 "couldn't be found!\nPlease attach an animation clip with the "
                                 "name 'ghost' or call this function only for existing animations."));

    EXPECT_FALSE(animation.PlayDefault(kPlayModeSameLayer));
    animation.SetClip(&modern);
    EXPECT_FALSE(animation.PlayDefault(kPlayModeSameLayer));
    EXPECT_TRUE(capture.Contains("Default clip could not be found in attached animations list."));
    animation.SetClip(&legacy);
    EXPECT_TRUE(animation.PlayDefault(kPlayModeSameLayer));
    EXPECT_TRUE(animation.IsPlayingName("legacy"));
}

// States of one layer sort by name in descending byte order, longer names first on a shared
// prefix; higher layers come first.
TEST_F(LegacyAnimationPlayback, StatesSortByLayerThenName)
{
    GameObject& root = MakeObject("Sort");
    Animation& animation = Animated(root, {&Still("ab", Vector3f()), &Still("abc", Vector3f()),
                                           &Still("b", Vector3f()), &Still("z", Vector3f())});
    animation.GetState("ab")->SetLayer(2);
    animation.Play("b", kPlayModeAllLayers);
    animation.Sample();
    const char* expected[] = {"ab", "z", "b", "abc"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(animation.GetStateAtIndex(i)->GetName(), expected[i]);
}

// The manager updates every component in its frame list with the current time.
TEST_F(LegacyAnimationPlayback, ManagerUpdatesTheComponentsInItsList)
{
    GameObject& root = MakeObject("Managed");
    Animation& animation = Animated(root, {&Still("still", Vector3f(6, 0, 0))});
    animation.Play("still", kPlayModeSameLayer);
    ASSERT_NE(GetAnimationManager(), nullptr);
    EXPECT_TRUE(animation.GetManagerNode().IsLinked());
    GetAnimationManager()->Update();
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 6.0f, 1e-4f);
    EXPECT_TRUE(animation.GetManagerNode().IsLinked());
}

// Adding a clip under its own name without a range uses the clip itself; a frame range makes a
// copy cut to the range, with a state of its own, destroyed with the component.
TEST_F(LegacyAnimationPlayback, AddClipCopiesOnlyForRangesAndNewNames)
{
    GameObject& root = MakeObject("Adder");
    AnimationClip& run = MakeClip("run");
    AddPosition(run, "", Vector3f(0, 0, 0), Vector3f(4, 0, 0), 4);
    run.SetSampleRate(10);
    Animation& animation = Animated(root, {});
    animation.AddClip(&run, "run", std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), false);
    ASSERT_EQ(animation.GetClips().size(), 1u);
    EXPECT_EQ(animation.GetClips()[0].Get(), &run);

    animation.BuildAnimationStates();
    animation.AddClip(&run, "middle", 10, 30, false);
    AnimationState* middle = animation.GetState("middle");
    ASSERT_NE(middle, nullptr);
    AnimationClip* copy = middle->GetClip();
    ASSERT_NE(copy, &run);
    EXPECT_NEAR(copy->GetLength(), 2.0f, 1e-5f);
    const std::int32_t copyId = copy->GetInstanceID();
    animation.Play("middle", kPlayModeSameLayer);
    animation.UpdateAnimation(0.5);
    EXPECT_NEAR(TransformOf(root).LocalPosition().x, 1.5f, 1e-4f);

    DestroyGameObjectHierarchy(root);
    m_Objects.clear();
    EXPECT_EQ(ResolveInstanceId(copyId, false), nullptr);
}

// Culling types 2 and 3 are taken as 1.
TEST_F(LegacyAnimationPlayback, OlderCullingTypesBecomeOne)
{
    GameObject& root = MakeObject("Culled");
    Animation& animation = AnimationOf(root);
    for (std::int32_t type : {2, 3, 1})
    {
        animation.SetCullingType(type);
        EXPECT_EQ(animation.GetCullingType(), 1);
    }
    animation.SetCullingType(0);
    EXPECT_EQ(animation.GetCullingType(), 0);
}
