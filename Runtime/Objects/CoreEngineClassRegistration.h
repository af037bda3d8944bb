#pragma once

// Registers the core's engine classes with the type registry, in the order of the class list in
// Runtime/Objects/CMakeLists.txt, from which it is generated.
void RegisterCoreEngineClasses();
