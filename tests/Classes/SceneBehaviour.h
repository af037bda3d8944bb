#pragma once

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"

// A game object named after the game's script class `className` ("Game" namespace of Game.dll),
// with that behaviour, made in the running scene.
inline void AddGameBehaviour(const char* className)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(className, true, 0, nullptr);
    auto* behaviour = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
    gameObject->AddComponentPair(*behaviour);
    behaviour->SetScriptClass(FindScriptingClass("Game.dll", "Game", className));
    behaviour->ActivateAfterLoad(kAwakeAddedOrCloned);
}
