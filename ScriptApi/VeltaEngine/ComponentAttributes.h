#pragma once

#include "Platform/Quenix/Object.h"

namespace VeltaEngine
{
// The attributes a script class carries to tell the engine what it demands of its game object.
// They are class records only: a class lists them in its description, with the required types
// as type arguments and the execution order as the number:
//   TypeAttribute<RequiredComponentsAttribute, Rigidbody, Collider>()
//   Attribute<DefaultExecutionOrder>(nullptr, -100)

// Up to three component types that must be on the game object beside the script.
class RequiredComponentsAttribute final : public Quenix::Object
{
    QUENIX_CLASS(RequiredComponentsAttribute, Quenix::Object);
};

// The script (and what derives from it) may be added only once per game object.
class SinglePerGameObjectAttribute final : public Quenix::Object
{
    QUENIX_CLASS(SinglePerGameObjectAttribute, Quenix::Object);
};

class RunsInEditorAttribute final : public Quenix::Object
{
    QUENIX_CLASS(RunsInEditorAttribute, Quenix::Object);
};

// The script's default execution order; inherited by derived classes.
class DefaultExecutionOrder final : public Quenix::Object
{
    QUENIX_CLASS(DefaultExecutionOrder, Quenix::Object);
};
} // namespace VeltaEngine
