#pragma once

// Registers TextAsset, QuenixBehaviour, QuenixScript and CGProgram with the type registry.
// Generated from the class list in Runtime/Quenix/CMakeLists.txt.
void RegisterQuenixClasses();
