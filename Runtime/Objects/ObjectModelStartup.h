#pragma once

// The object model's start and end, run from the start-up table: the start creates the type
// registry, then the instance-id map, and registers Object; the end destroys the map and then
// the registry. Both may run again after each other (tests do).
void InitializeObjectModel();
void CleanupObjectModel();
