#pragma once

// The second registration list of the class registration: every module's class-registration
// routine, in the fixed module order.
void RegisterModuleClasses();
