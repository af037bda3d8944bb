#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;

class SampleBehaviourTest : public BehaviourTest
{
protected:
    std::vector<std::string> LoggedTexts() const
    {
        std::vector<std::string> texts;
        for (const BehaviourLogEntry& entry : Logged())
            texts.push_back(entry.text.substr(0, entry.text.find_last_not_of('\n') + 1));
        return texts;
    }
};

TEST_F(SampleBehaviourTest, TheSampleBehavioursLogTheirLifecycleCoroutineInvokeAndMessage)
{
    GameObject* gameObject = MakeGameObject("Pitcher");
    AddBehaviour(*gameObject, "LifecycleLogger");
    AddBehaviour(*gameObject, "CoroutineLogger");
    AddBehaviour(*gameObject, "MessageLogger");
    for (int frame = 0; frame < 40; ++frame)
        RunFrame(0.02f);
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_THAT(LoggedTexts(),
                ElementsAre("LifecycleLogger on 'Pitcher': Awake", "LifecycleLogger on 'Pitcher': OnEnable",
                            "LifecycleLogger on 'Pitcher': Start", "CoroutineLogger on 'Pitcher': Start, waiting 0.5 s",
                            "LifecycleLogger on 'Pitcher': FixedUpdate", "LifecycleLogger on 'Pitcher': Update",
                            "LifecycleLogger on 'Pitcher': LateUpdate", "CoroutineLogger on 'Pitcher': Invoke fired",
                            "CoroutineLogger on 'Pitcher': resumed after WaitForSeconds",
                            "CoroutineLogger on 'Pitcher': resumed at the end of the frame",
                            "MessageLogger on 'Pitcher': SendMessage reached OnSampleMessage with 'hello'",
                            "LifecycleLogger on 'Pitcher': OnDisable", "LifecycleLogger on 'Pitcher': OnDestroy"));
    EXPECT_EQ(Logged()[0].file, "runtime/DebugBindings.gen");
}
} // namespace
