#pragma once

#include <cstddef>

class GameObject;
struct TypeRecord;

namespace Velta
{
class Component;
}

// What game objects need of the transform hierarchy: the parent link, the children and the
// hand-over of a transform's place when one transform replaces another. The transform classes
// install these when they register; until then a game object has no parent and no children.
struct TransformHierarchyHooks
{
    // The game object of the transform's parent, or null.
    GameObject* (*parentGameObject)(Velta::Component& transform) = nullptr;
    std::size_t (*childCount)(Velta::Component& transform) = nullptr;
    GameObject* (*childGameObject)(Velta::Component& transform, std::size_t index) = nullptr;
    // `replacement` takes `replaced`'s parent link, scene root entry, children, hierarchy node
    // and local position, rotation and scale (a rect transform also its anchored position).
    void (*handOverPlace)(Velta::Component& replaced, Velta::Component& replacement) = nullptr;
    // Runs on a transform that has just replaced another one.
    void (*initializeLayoutDefaults)(Velta::Component& transform) = nullptr;
};

// Null restores the empty hierarchy.
void SetTransformHierarchyHooks(const TransformHierarchyHooks* hooks);
const TransformHierarchyHooks& GetTransformHierarchyHooks();

// The records of the transform classes, found by name; null while they are not registered.
const TypeRecord* TransformTypeRecord();
const TypeRecord* RectTransformTypeRecord();

GameObject* ParentGameObjectOf(Velta::Component& transform);
std::size_t TransformChildCount(Velta::Component& transform);
GameObject* TransformChildGameObject(Velta::Component& transform, std::size_t index);
