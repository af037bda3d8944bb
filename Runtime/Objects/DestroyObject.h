#pragma once

class GameObject;
class Object;

// Immediate destruction on the main thread. The guards refuse a destruction at the wrong moment
// (during physics, animation or validation callbacks, while a game object is being activated,
// deactivated or already destroyed) and log their refusal as an error; the object then stays as
// it was. Null is ignored. Without forceComponentRemoval a component is refused when another
// component depends on it.
void DestroyObjectChecked(Object* object, bool forceComponentRemoval);

// The game object, its components and its whole transform subtree; their destructors run on the
// batch-delete thread when it is running.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// False, with an error logged, for an object whose hide flags contain 64.
bool CheckDestroyAllowed(Object* object);

inline constexpr unsigned kHideFlagDontAllowDestruction = 64;
