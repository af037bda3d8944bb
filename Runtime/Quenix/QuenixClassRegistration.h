#pragma once

// Registers TextAsset, QuenixBehaviour and QuenixScript with the type registry. Generated from
// the class list in Runtime/Quenix/CMakeLists.txt.
void RegisterQuenixClasses();
