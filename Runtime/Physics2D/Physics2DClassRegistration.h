#pragma once

// Registers the classes of 2D physics with the engine's type registry, in their fixed order.
void RegisterPhysics2DClasses();
