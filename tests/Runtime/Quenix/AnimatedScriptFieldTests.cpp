#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace Game
{
// A behaviour whose fields a clip animates: a float, a reference to a transform and a reference
// to a game object, which is not animatable.
class AnimatedFields : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(AnimatedFields, VeltaEngine::QuenixBehaviour);

public:
    float glow = 0.5f;
    Quenix::Ref<VeltaEngine::Transform> aim;
    Quenix::Ref<VeltaEngine::GameObject> holder;
};

const Quenix::ClassInfo& AnimatedFields::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AnimatedFields::glow, "glow"),
        DescribeField(&AnimatedFields::aim, "aim"),
        DescribeField(&AnimatedFields::holder, "holder"),
    };
    static const ClassInfo info = DescribeClass<AnimatedFields>("", "AnimatedFields", fields);
    return info;
}
} // namespace Game

namespace
{
class AnimatedScriptFieldTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        Quenix::Image& image = Quenix::RegisterImage("BehaviourTests.dll");
        if (image.FindClass("", "AnimatedFields") == nullptr)
            image.AddClass(Game::AnimatedFields::StaticClass());
        BehaviourTest::SetUp();
        m_OwnsCache = AnimationBindingCache::Instance() == nullptr;
        AnimationBindingCache::Create();
    }
    void TearDown() override
    {
        if (m_Script != nullptr)
            DeleteObjectAndFree(m_Script);
        if (m_OwnsCache)
            AnimationBindingCache::Destroy();
        BehaviourTest::TearDown();
    }

    GenericBinding Binding(const char* attribute, bool reference) const
    {
        return AnimationBindingCache::Instance()->CreateGenericBinding(
            "", &QuenixBehaviour::s_TypeRecord, m_Script->GetInstanceID(), attribute, reference);
    }

    bool m_OwnsCache = false;
    QuenixScript* m_Script = nullptr;
};

// A script field referencing an engine object binds as an object reference of that class; it
// reads and writes instance ids and says when the reference changed. Fields of other kinds, and
// references to game objects, do not bind as references.
TEST_F(AnimatedScriptFieldTest, ReferenceFieldsBindToTheReferencedClass)
{
    GameObject& lamp = *MakeGameObject("lamp");
    QuenixBehaviour& behaviour = *AddBehaviour(lamp, "AnimatedFields");
    m_Script = CreateQuenixScriptForClass(TestClass("AnimatedFields"));
    ASSERT_NE(m_Script, nullptr);
    behaviour.m_Script = PPtr<QuenixScript>(m_Script->GetInstanceID());
    Transform* transform = lamp.QueryComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    auto& fields = *static_cast<Game::AnimatedFields*>(behaviour.GetInstance());
    AnimationBindingCache& cache = *AnimationBindingCache::Instance();

    BoundCurve aim;
    EXPECT_EQ(cache.BindPPtrCurve(Binding("aim", true), *transform, aim), &Transform::s_TypeRecord);
    EXPECT_EQ(aim.kind, kBindScriptReference);
    EXPECT_EQ(aim.targetObject, &behaviour);
    EXPECT_EQ(AnimationBindingCache::GetPPtrValue(aim), 0);
    EXPECT_TRUE(AnimationBindingCache::SetPPtrValue(aim, transform->GetInstanceID()));
    EXPECT_EQ(fields.aim.Get(), GetOrCreateManagedWrapper(transform));
    EXPECT_EQ(AnimationBindingCache::GetPPtrValue(aim), transform->GetInstanceID());
    EXPECT_FALSE(AnimationBindingCache::SetPPtrValue(aim, transform->GetInstanceID()));
    EXPECT_TRUE(AnimationBindingCache::SetPPtrValue(aim, 0));
    EXPECT_EQ(fields.aim.Get(), nullptr);

    struct Case
    {
        const char* attribute;
        bool reference;
    };
    for (const Case& c : {Case{"holder", true}, Case{"glow", true}, Case{"aim", false}, Case{"missing", true}})
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve none;
        const GenericBinding binding = Binding(c.attribute, c.reference);
        EXPECT_EQ(c.reference ? cache.BindPPtrCurve(binding, *transform, none)
                              : cache.BindFloatCurve(binding, *transform, none),
                  nullptr);
        EXPECT_EQ(none.kind, kUnbound);
    }
    BoundCurve glow;
    EXPECT_NE(cache.BindFloatCurve(Binding("glow", false), *transform, glow), nullptr);
    EXPECT_FLOAT_EQ(AnimationBindingCache::GetFloatValue(glow), 0.5f);
}
} // namespace
