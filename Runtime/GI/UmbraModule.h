#pragma once

#include "Runtime/GI/IUmbra.h"

// The occlusion-culling module's implementation object.
class UmbraModule final : public IUmbra
{
};

// The module's start: makes the implementation object and stores it in the slot (once; a
// second start changes nothing). The clean-up frees it and empties the slot.
void InitializeUmbraModule();
void CleanupUmbraModule();
