#include "GameObjectTestFixture.h"

#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"

namespace
{
struct MessageCase
{
    const EngineMessageId* message;
    const char* name;
    std::int32_t options;
    const TypeRecord* parameter;
};

TEST(BuiltinModuleMessages, AreDeclaredWithTheirOptionsAndParameters)
{
    const MessageCase cases[] = {
        {&kOnAnimatorMove, "OnAnimatorMove", 13, nullptr},
        {&kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0,
         &MessageParameterTypes::RootMotionData},
        {&kOnAnimatorIK, "OnAnimatorIK", 13, &MessageParameterTypes::Int},
        {&kOnParticleCollision, "OnParticleCollision", 1, &GameObject::s_TypeRecord},
        {&kOnParticleTrigger, "OnParticleTrigger", 1, nullptr},
        {&kOnTriggerStay, "OnTriggerStay", 9, nullptr},
        {&kOnCollisionEnter, "OnCollisionEnter", 9, &MessageParameterTypes::Collision},
        {&kOnCollisionExit, "OnCollisionExit", 9, &MessageParameterTypes::Collision},
        {&kOnCollisionStay, "OnCollisionStay", 9, &MessageParameterTypes::Collision},
        {&kOnJointBreak, "OnJointBreak", 1, &MessageParameterTypes::Float},
        {&kOnDidVelocityChange, "OnDidVelocityChange", 12, &MessageParameterTypes::Vector3f},
    };
    for (const MessageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.message->GetName(), c.name);
        EXPECT_EQ(c.message->GetOptions(), c.options);
        EXPECT_EQ(c.message->GetParameterType(), c.parameter);
    }
    EXPECT_EQ(kOnTriggerEnter.GetOptions(), 1);
    EXPECT_EQ(kOnTriggerExit.GetOptions(), 1);
}

using BuiltinModuleMessagesNumbering = GameObjectTest;

TEST_F(BuiltinModuleMessagesNumbering, OnlyInterestBitMessagesAreNumberedInTheFirstGroup)
{
    const std::int32_t groupCount = GetMessageGroupCount();
    EXPECT_LT(kOnCollisionStay.GetMessageIndex(), groupCount);
    EXPECT_LT(kOnAnimatorMove.GetMessageIndex(), groupCount);
    EXPECT_GE(kOnTriggerEnter.GetMessageIndex(), groupCount);
    EXPECT_GE(kOnParticleTrigger.GetMessageIndex(), groupCount);
}
} // namespace
