#pragma once

// Registers the texture classes with the type registry (generated from the library's list).
void RegisterTextureClasses();
