#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

// Forward declarations of the object model's types that other headers name by pointer or
// reference only.
class Object;
class EditorExtension;
class NamedObject;
class GameObject;
class Transform;
class VeltaScene;
class GameManager;
class GlobalGameManager;
class TypeRegistry;
class EngineMessageId;
class AwakeFromLoadQueue;
struct TypeRecord;
struct MessageData;
struct GarbageCollectorMarkingState;

namespace Velta
{
class Component;
}

template <class T>
class PPtr;
