#pragma once

// Registers the classes of 3D physics with the engine's type registry, in their fixed order.
void RegisterPhysicsClasses();
