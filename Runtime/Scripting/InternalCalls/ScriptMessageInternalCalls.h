#pragma once

// The message calls of GameObject and Component; part of the GameObject family's registration.
void RegisterScriptMessageInternalCalls();
