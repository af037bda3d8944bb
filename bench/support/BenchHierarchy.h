#pragma once

class GameObject;

// Starts the object model with the engine's classes, as the player does before its first
// scene, for benchmarks that build game objects.
void StartBenchObjectModel();

// A three-level hierarchy of active game objects with transforms: a root, `children` under it
// and `grandchildrenPerChild` under each child. Every game object is named `name`.
GameObject* BuildBenchHierarchy(int children, int grandchildrenPerChild, const char* name);
