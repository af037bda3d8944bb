#pragma once

// Registers the procedural material classes with the type registry (generated from the
// library's list).
void RegisterProceduralClasses();
