#pragma once

// Registers the transform class with the type registry; its class hooks create the change
// dispatches and install the transform's hierarchy hooks for game objects.
void RegisterTransformClasses();
