#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/Transform.h"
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
