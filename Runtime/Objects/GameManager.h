#pragma once

#include "Runtime/Objects/Object.h"

// The engine's singleton settings and service objects. They are ordinary serialized objects,
// but each sits in a fixed slot of the manager slot table, through which every subsystem
// reaches it. Destroying a manager empties every slot that points at it, so a slot never
// points at a freed manager. None of the three base classes adds a field, so they keep Object's
// transfers.
class GameManager : public Object
{
public:
    static TypeRecord s_TypeRecord;

    GameManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    // The operations a game manager adds, in their slot order.
    // Managers whose data can be absent answer whether it is present.
    virtual bool HasValidData() const { return true; }
    virtual void PrepareForShutdown() {}
    virtual void UpdateNetworking() {}

protected:
    ~GameManager() override = default;
};

// A project-wide manager, loaded once at start-up from the global managers file.
class GlobalGameManager : public GameManager
{
public:
    static TypeRecord s_TypeRecord;

    GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // A global manager has no name of its own: its class name stands for it.
    const char* GetName() const override;

protected:
    ~GlobalGameManager() override = default;
};

// A per-scene manager, loaded with its scene.
class LevelGameManager : public GameManager
{
public:
    static TypeRecord s_TypeRecord;

    LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~LevelGameManager() override = default;
};
