#pragma once

// The occlusion-culling module as the rest of the engine reaches it. Users ask the module's
// slot (GetIUmbraInterface) and take their path for an absent feature when it is empty.
class IUmbra
{
public:
    virtual ~IUmbra() = default;
};
