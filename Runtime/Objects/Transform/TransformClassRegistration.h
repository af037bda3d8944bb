#pragma once

// Registers the transform class with the type registry; its class hooks create the change
// dispatches and install the transform's hierarchy hooks for game objects. Generated from the
// class list in Runtime/Objects/CMakeLists.txt.
void RegisterTransformClasses();
