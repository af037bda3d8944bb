#include "Runtime/Objects/GameManager.h"

#include "Runtime/Objects/ManagerSlotTable.h"

TypeRecord GameManager::s_TypeRecord;
TypeRecord GlobalGameManager::s_TypeRecord;
TypeRecord LevelGameManager::s_TypeRecord;

GameManager::GameManager(MemLabelIdentifier label, ObjectCreationMode) : Object(label) {}

void GameManager::ReleaseBeforeDestroy()
{
    Object::ReleaseBeforeDestroy();
    ClearManagerSlotsOf(*this);
}

GlobalGameManager::GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GameManager(label, mode)
{
}

const char* GlobalGameManager::GetName() const
{
    return GetClassName();
}

LevelGameManager::LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GameManager(label, mode)
{
}
