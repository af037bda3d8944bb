#pragma once

// Registers the renderer classes with the type registry (generated from the library's list).
void RegisterRendererClasses();
