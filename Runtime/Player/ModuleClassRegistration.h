#pragma once

// The one registration list of the classes above the object model: every module's
// class-registration routine in the fixed module order, then the player core's own managers.
// Runs with the engine class registration, before the runtime type indices are assigned; the
// object model's table cannot name these classes, as it lies below them.
void RegisterModuleClasses();
