#pragma once

#include "Runtime/Meshes/Sprite.h"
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

protected:
    ~SpriteRenderer() override = default;

private:
    PPtr<Sprite> m_Sprite;
};
