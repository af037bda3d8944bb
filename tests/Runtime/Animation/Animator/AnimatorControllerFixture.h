#pragma once

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <string>

// Controllers made from descriptions, destroyed with the fixture.
class AnimatorControllerTest : public LegacyAnimationTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Assets)
            if (object != nullptr)
                DeleteObjectAndFree(object);
        LegacyAnimationTest::TearDown();
    }

    template <class T>
    T& MakeAsset(const char* name)
    {
        auto* object = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        object->SetName(name);
        m_Assets.push_back(object);
        return *object;
    }
    // Destroys an asset made here before the fixture would.
    void DestroyAsset(Object& object)
    {
        for (Object*& held : m_Assets)
            if (held == &object)
                held = nullptr;
        DeleteObjectAndFree(&object);
    }

    AnimatorController& MakeController(const char* name, const AnimatorControllerDescription& description)
    {
        AnimatorController& controller = MakeAsset<AnimatorController>(name);
        EXPECT_TRUE(BuildAnimatorController(controller, description));
        return controller;
    }

    static AnimatorParameterDescription Float(const char* name, float value = 0.0f)
    {
        AnimatorParameterDescription parameter;
        parameter.name = name;
        parameter.type = kinetra::kFloatValueType;
        parameter.defaultFloat = value;
        return parameter;
    }
    static AnimatorParameterDescription OfType(const char* name, std::uint32_t type)
    {
        AnimatorParameterDescription parameter;
        parameter.name = name;
        parameter.type = type;
        return parameter;
    }
    static AnimatorStateDescription State(const char* name, std::int32_t clip)
    {
        AnimatorStateDescription state;
        state.name = name;
        state.clip = clip;
        return state;
    }
    static AnimatorTransitionDescription To(const char* destination, float duration,
                                           std::vector<AnimatorConditionDescription> conditions = {})
    {
        AnimatorTransitionDescription transition;
        transition.destination = destination;
        transition.duration = duration;
        transition.conditions = std::move(conditions);
        return transition;
    }

    // A clip leaf of a blend tree at a threshold.
    static BlendChildDescription Child(std::int32_t clip, float threshold)
    {
        BlendChildDescription child;
        child.clip = clip;
        child.threshold = threshold;
        return child;
    }

    std::vector<Object*> m_Assets;
};
