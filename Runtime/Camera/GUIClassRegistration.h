#pragma once

// Registers the GUI layer classes with the type registry (generated from the library's list).
void RegisterGUIClasses();
