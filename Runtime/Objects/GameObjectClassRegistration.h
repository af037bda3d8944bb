#pragma once

// Registers the game-object classes with the type registry: GameObject, Velta::Component and
// Behaviour with their class hooks. Runs with the engine class registration, before the
// runtime type indices are assigned.
void RegisterGameObjectClasses();
