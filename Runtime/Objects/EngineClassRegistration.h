#pragma once

// Registers every engine class of the core with the type registry: the message parameter
// pseudo-types first, then the classes, in the order of the table. The player then registers
// the module classes (RegisterModuleClasses) and assigns the runtime type indices.
void RegisterAllEngineClasses();
