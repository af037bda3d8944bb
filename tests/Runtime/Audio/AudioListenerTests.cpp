#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSource3DBatch.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "tests/Runtime/Audio/AudioFixture.h"

namespace
{
class AudioListenerTest : public AudioFixture
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        AudioFixture::TearDown();
    }
    AudioListener& MakeListener(const Vector3f& position)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Ears", false, 0, "Transform",
                                                               "AudioListener", nullptr);
        m_GameObjects.push_back(gameObject);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        gameObject->Activate();
        return *gameObject->QueryComponent<AudioListener>();
    }
    static Transform& TransformOf(AudioListener& listener)
    {
        return *static_cast<Transform*>(listener.GetGameObject()->QueryTransform());
    }
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

TEST_F(AudioListenerTest, TheLastEnabledListenerIsActive)
{
    EXPECT_EQ(m_Manager->GetActiveListener(), nullptr);
    AudioListener& first = MakeListener(Vector3f(0, 0, 0));
    AudioListener& second = MakeListener(Vector3f(1, 0, 0));
    EXPECT_EQ(m_Manager->GetActiveListener(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), &first);
    second.SetEnabled(true);
    EXPECT_EQ(m_Manager->GetActiveListener(), &second);
}

TEST_F(AudioListenerTest, VelocityIsTheStepOfThePositionAndStartsAtZero)
{
    AudioListener& listener = MakeListener(Vector3f(2, 0, 0));
    listener.Update3D();
    EXPECT_EQ(listener.GetVelocity(), Vector3f(0, 0, 0));
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::kVelocityUndecided);
    listener.RunUpdate();
    // Without rigid bodies anywhere the listener follows the frame update.
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::kVelocityFrameUpdate);
    TransformOf(listener).SetWorldPosition(Vector3f(2, 0, 3));
    listener.RunFixedUpdate();
    EXPECT_EQ(listener.GetPosition(), Vector3f(2, 0, 0));
    listener.RunUpdate();
    EXPECT_EQ(listener.GetPosition(), Vector3f(2, 0, 3));
    EXPECT_GT(listener.GetVelocity().z, 0);
    EXPECT_EQ(listener.GetForward(), Vector3f(0, 0, 1));
    EXPECT_EQ(listener.GetUp(), Vector3f(0, 1, 0));
}

TEST_F(AudioListenerTest, AZeroScaleGivesZeroDirectionsInsteadOfDividingByZero)
{
    AudioListener& listener = MakeListener(Vector3f(0, 0, 0));
    TransformOf(listener).SetLocalScale(Vector3f(1, 1, 0));
    listener.Update3D();
    EXPECT_EQ(listener.GetForward(), Vector3f(0, 0, 0));
    EXPECT_EQ(listener.GetUp(), Vector3f(0, 1, 0));
}

namespace
{
class AudioSource3DTest : public AudioListenerTest
{
protected:
    AudioSource& MakeSource(const Vector3f& position, bool lowPass = false)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(
            "Speaker", false, 0, "Transform", "AudioSource",
            lowPass ? "AudioLowPassFilter" : nullptr, nullptr);
        m_GameObjects.push_back(gameObject);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        gameObject->Activate();
        AudioSource& source = *gameObject->QueryComponent<AudioSource>();
        source.ResetToDefaults();
        return source;
    }
};
} // namespace

TEST_F(AudioSource3DTest, ValuesFollowTheDistanceToTheActiveListener)
{
    AudioSource& source = MakeSource(Vector3f(10, 0, 0), true);
    source.m_PanLevelCustomCurve.EraseKeys(0, 1);
    source.m_PanLevelCustomCurve.AddKey(MakeKeyframe(0, 1));
    source.m_ReverbZoneMixCustomCurve.EraseKeys(0, 1);
    source.m_ReverbZoneMixCustomCurve.AddKey(MakeKeyframe(0, 0.5f));

    // Without a listener the source is at distance 0: full gain, no doppler.
    AudioSource3DValues values = source.Compute3DValues(Vector3f(10, 0, 0), Vector3f(50, 0, 0),
                                                        nullptr);
    EXPECT_EQ(values.distance, 0);
    EXPECT_EQ(values.rolloffGain, 1);
    EXPECT_EQ(values.dopplerPitch, 1);

    MakeListener(Vector3f(0, 0, 0));
    values = source.Update3DValues();
    EXPECT_FLOAT_EQ(values.distance, 10);
    EXPECT_FLOAT_EQ(values.rolloffGain, 0.1f);
    EXPECT_EQ(values.spatialBlend, 1);
    EXPECT_EQ(values.reverbRoomLevel, -602);
    EXPECT_NEAR(values.lowPassCutoff, 5008, 1);

    source.m_BypassReverbZones = true;
    EXPECT_EQ(source.Update3DValues().reverbRoomLevel, -10000);
}

TEST_F(AudioSource3DTest, TheReverbLevelFollowsAMixThatChangesBetweenSteps)
{
    AudioSource& source = MakeSource(Vector3f(10, 0, 0));
    MakeListener(Vector3f(0, 0, 0));
    AnimationCurve& curve = source.m_ReverbZoneMixCustomCurve;
    // The first step's mix is 0 (the level kept from before any step); later ones change it.
    for (const float mix : {0.0f, 0.5f, 0.5f, 1.05f, 0.25f, 0.0f, 1.0f})
    {
        curve.EraseKeys(0, curve.GetKeyCount());
        curve.AddKey(MakeKeyframe(0, mix));
        EXPECT_EQ(source.Update3DValues().reverbRoomLevel, AudioSource::ReverbRoomLevelForMix(mix))
            << "mix " << mix;
    }
}

// The manager's batched 3D step gives every source the values and velocity its own step gives
// a twin at the same places: settings, rolloff modes, curves and a low-pass filter each count.
TEST_F(AudioSource3DTest, TheBatchedStepGivesEachSourceTheValuesOfItsOwnStep)
{
    struct Case
    {
        Vector3f from, to;
        bool lowPass;
        std::int32_t rolloffMode;
        bool bypassReverb;
    };
    const Case cases[] = {
        {Vector3f(10, 0, 0), Vector3f(12, 1, 0), false, AudioSource::kRolloffLogarithmic, false},
        {Vector3f(0, 3, 40), Vector3f(0, 3, 30), true, AudioSource::kRolloffLinear, false},
        {Vector3f(-5, 0, 5), Vector3f(-5, 0, 5), true, AudioSource::kRolloffCustom, true},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 700), false, AudioSource::kRolloffLogarithmic, false},
    };
    MakeListener(Vector3f(0, 1, 0)).Update3D();
    std::vector<AudioSource*> batched, single;
    for (const Case& c : cases)
        for (std::vector<AudioSource*>* side : {&batched, &single})
        {
            AudioSource& source = MakeSource(c.from, c.lowPass);
            source.m_RolloffMode = c.rolloffMode;
            source.m_BypassReverbZones = c.bypassReverb;
            source.m_PanLevelCustomCurve.EraseKeys(0, 1);
            source.m_PanLevelCustomCurve.AddKey(MakeKeyframe(0, 1));
            source.m_SpreadCustomCurve.AddKey(MakeKeyframe(1, 0.5f));
            source.m_ReverbZoneMixCustomCurve.AddKey(MakeKeyframe(1, 0));
            side->push_back(&source);
        }
    AudioSource3DBatch batch;
    for (int step = 0; step < 2; ++step)
    {
        batch.Clear();
        for (std::size_t i = 0; i < batched.size(); ++i)
        {
            const Vector3f place = step == 0 ? cases[i].from : cases[i].to;
            for (AudioSource* source : {batched[i], single[i]})
                static_cast<Transform*>(source->GetGameObject()->QueryTransform())->SetWorldPosition(place);
            batch.Add(*batched[i]);
        }
        batch.Step(AudioSource3DFrame::Current(m_Manager));
        for (std::size_t i = 0; i < batched.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "source " << i << ", step " << step);
            Vector3f position, velocity;
            const AudioSource3DValues own = single[i]->Update3DValues(&position, &velocity);
            const AudioSource3DValues& got = batch.GetValues(i);
            EXPECT_EQ(&batch.GetSource(i), batched[i]);
            EXPECT_EQ(batch.GetPosition(i), position);
            EXPECT_EQ(batch.GetVelocity(i), velocity);
            EXPECT_EQ(got.distance, own.distance);
            EXPECT_EQ(got.rolloffGain, own.rolloffGain);
            EXPECT_EQ(got.spatialBlend, own.spatialBlend);
            EXPECT_EQ(got.spreadDegrees, own.spreadDegrees);
            EXPECT_EQ(got.reverbRoomLevel, own.reverbRoomLevel);
            EXPECT_EQ(got.dopplerPitch, own.dopplerPitch);
            EXPECT_EQ(got.lowPassCutoff, own.lowPassCutoff);
            EXPECT_EQ(got.lowPassCutoff >= 0, cases[i].lowPass);
        }
    }
    // The moving sources got a velocity and a doppler shift from it.
    EXPECT_NE(batch.GetVelocity(1), Vector3f(0, 0, 0));
    EXPECT_NE(batch.GetValues(1).dopplerPitch, 1);
}

TEST_F(AudioSource3DTest, AListenerClosingInHearsAHigherPitch)
{
    AudioSource& source = MakeSource(Vector3f(0, 0, 0));
    source.m_PanLevelCustomCurve.EraseKeys(0, 1);
    source.m_PanLevelCustomCurve.AddKey(MakeKeyframe(0, 1));
    AudioListener& listener = MakeListener(Vector3f(10, 0, 0));
    // The listener's velocity is its last step; give it one of -34 units per second in x.
    TransformOf(listener).SetWorldPosition(Vector3f(10 - 34, 0, 0));
    listener.Update3D();
    ASSERT_NEAR(listener.GetVelocity().x, -34, 1e-3f);
    const AudioSource3DValues values =
        source.Compute3DValues(Vector3f(0, 0, 0), Vector3f(0, 0, 0), &listener);
    // The listener passed the source: it now moves away from it, so the pitch drops.
    EXPECT_NEAR(values.dopplerPitch, 0.9f, 1e-5f);
    const AudioSource3DValues before =
        source.Compute3DValues(Vector3f(-50, 0, 0), Vector3f(0, 0, 0), &listener);
    EXPECT_NEAR(before.dopplerPitch, 1.1f, 1e-5f);
}

namespace
{
class AudioVelocityModeTest : public AudioListenerTest
{
protected:
    // The rigid body class, as the physics module registers it, without its manager.
    void RegisterMoreClasses() override { RegisterPhysicsClasses(); }
};
} // namespace

// A listener under a parent with a rigid body follows the fixed step; the mode is decided once.
TEST_F(AudioVelocityModeTest, ARigidBodyAboveTheListenerMovesItToTheFixedStep)
{
    GameObject* parent =
        CreateGameObjectWithHideFlags("Body", false, 0, "Transform", "Rigidbody", nullptr);
    m_GameObjects.push_back(parent);
    AudioListener& listener = MakeListener(Vector3f(0, 0, 0));
    static_cast<Transform*>(listener.GetGameObject()->QueryTransform())
        ->SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kWorldPositionStays);
    EXPECT_EQ(DecideAudioVelocityUpdateMode(listener), AudioListener::kVelocityFixedUpdate);

    AudioListener& free = MakeListener(Vector3f(1, 0, 0));
    free.RunUpdate();
    EXPECT_EQ(free.GetVelocityUpdateMode(), AudioListener::kVelocityFrameUpdate);
    static_cast<Transform*>(free.GetGameObject()->QueryTransform())
        ->SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kWorldPositionStays);
    free.RunUpdate();
    EXPECT_EQ(free.GetVelocityUpdateMode(), AudioListener::kVelocityFrameUpdate);
    // Both listeners now go with their parent's hierarchy.
    m_GameObjects = {parent};
}
