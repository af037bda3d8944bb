#pragma once

// Registers TextAsset, QuenixScript and QuenixBehaviour with the type registry.
void RegisterQuenixClasses();
