#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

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

// Where the editor's component menu lists the script, and its place there.
class ComponentMenuAttribute final : public Quenix::Object
{
    QUENIX_CLASS(ComponentMenuAttribute, Quenix::Object);

public:
    explicit ComponentMenuAttribute(const Quenix::String& path) : menuPath(path) {}
    ComponentMenuAttribute(const Quenix::String& path, std::int32_t position) : menuPath(path), order(position) {}

    Quenix::String menuPath;
    std::int32_t order = 0;
};

// The script's default execution order; inherited by derived classes.
class DefaultExecutionOrder final : public Quenix::Object
{
    QUENIX_CLASS(DefaultExecutionOrder, Quenix::Object);
};
} // namespace VeltaEngine
