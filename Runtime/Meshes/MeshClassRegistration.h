#pragma once

// Registers the mesh classes with the type registry (generated from the library's list).
void RegisterMeshClasses();
