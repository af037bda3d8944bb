#pragma once

// Registers the player core's own classes (the time manager and the other player managers)
// with the type registry. Runs with the engine class registration, before the runtime type
// indices are assigned; the object model's table cannot name them, as it lies below the player.
void RegisterPlayerClasses();
