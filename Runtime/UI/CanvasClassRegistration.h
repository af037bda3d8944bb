#pragma once

// Registers UI::CanvasRenderer, UI::Canvas and UI::CanvasGroup with the type registry
// (generated from Runtime/UI/CMakeLists.txt).
void RegisterCanvasUIModuleClasses();
