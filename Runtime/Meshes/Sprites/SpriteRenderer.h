#pragma once

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

// The renderer that draws one sprite on its game object.
class SpriteRenderer : public Velta::Component
{
public:
    static inline TypeRecord s_TypeRecord;

    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    // The sprite, loaded when needed; null when the reference names no sprite.
    Sprite* GetSprite() const { return m_Sprite.Get(); }
    void SetSprite(Sprite* sprite) { m_Sprite = PPtr<Sprite>(sprite); }
    // The sprite is going away: the renderer shows nothing from now on.
    void ForgetSprite() { m_Sprite = PPtr<Sprite>(); }

protected:
    ~SpriteRenderer() override = default;

private:
    PPtr<Sprite> m_Sprite;
};
