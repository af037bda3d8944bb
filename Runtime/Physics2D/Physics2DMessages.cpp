#include "Runtime/Physics2D/Physics2DMessages.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"

namespace
{
constexpr std::int32_t kCollisionOptions = kMessageScriptsMayReceive | kMessageFirstGroup;
constexpr std::int32_t kTriggerOptions = kMessageScriptsMayReceive;
} // namespace

EngineMessageId kOnCompositeColliderAdded("OnCompositeColliderAdded", 0,
                                          &CompositeCollider2D::s_TypeRecord);
EngineMessageId kOnCompositeColliderRemoved("OnCompositeColliderRemoved", 0,
                                            &CompositeCollider2D::s_TypeRecord);
EngineMessageId kOnSetPolygon2D("OnSetPolygon2D", 0, &MessageParameterTypes::Polygon2D);
EngineMessageId kOnCollisionEnter2D("OnCollisionEnter2D", kCollisionOptions,
                                    &MessageParameterTypes::Collision2D);
EngineMessageId kOnCollisionExit2D("OnCollisionExit2D", kCollisionOptions,
                                   &MessageParameterTypes::Collision2D);
EngineMessageId kOnCollisionStay2D("OnCollisionStay2D", kCollisionOptions,
                                   &MessageParameterTypes::Collision2D);
EngineMessageId kOnTriggerEnter2D("OnTriggerEnter2D", kTriggerOptions, &Collider2D::s_TypeRecord);
EngineMessageId kOnTriggerExit2D("OnTriggerExit2D", kTriggerOptions, &Collider2D::s_TypeRecord);
EngineMessageId kOnTriggerStay2D("OnTriggerStay2D", kTriggerOptions, &Collider2D::s_TypeRecord);
EngineMessageId kOnJointBreak2D("OnJointBreak2D", kMessageScriptsMayReceive, &Joint2D::s_TypeRecord);
