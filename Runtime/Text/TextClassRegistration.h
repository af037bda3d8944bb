#pragma once

// Registers the text module's classes with the type registry, in their fixed order.
void RegisterTextRenderingModuleClasses();
