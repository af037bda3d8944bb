#pragma once

class EngineMessageId;

// The animation, particle and physics messages, declared here before any class registers so
// that every module that sends or handles them, and the script forwarding, find them.
extern EngineMessageId kOnAnimatorMove;
extern EngineMessageId kOnAnimatorMoveBuiltin;
extern EngineMessageId kOnAnimatorIK;
extern EngineMessageId kOnParticleCollision;
extern EngineMessageId kOnParticleTrigger;
extern EngineMessageId kOnTriggerEnter;
extern EngineMessageId kOnTriggerExit;
extern EngineMessageId kOnTriggerStay;
extern EngineMessageId kOnCollisionEnter;
extern EngineMessageId kOnCollisionExit;
extern EngineMessageId kOnCollisionStay;
extern EngineMessageId kOnJointBreak;
extern EngineMessageId kOnDidVelocityChange;
