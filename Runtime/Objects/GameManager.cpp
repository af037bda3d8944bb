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

// The managers' own bodies serialize nothing; subclasses run them first.
void GameManager::TransferWrite(StreamWriteTransfer& transfer)
{
    Object::TransferWrite(transfer);
}

void GameManager::TransferRead(StreamReadTransfer& transfer)
{
    Object::TransferRead(transfer);
}

void GameManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Object::TransferRemapReferences(transfer);
}

void GameManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Object::TransferBuildTypeTree(transfer);
}

void GameManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Object::TransferReadSwapped(transfer);
}

void GameManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Object::TransferSafeRead(transfer);
}

GlobalGameManager::GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GameManager(label, mode)
{
}

const char* GlobalGameManager::GetName() const
{
    return GetClassName();
}

void GlobalGameManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GameManager::TransferWrite(transfer);
}

void GlobalGameManager::TransferRead(StreamReadTransfer& transfer)
{
    GameManager::TransferRead(transfer);
}

void GlobalGameManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    GameManager::TransferRemapReferences(transfer);
}

void GlobalGameManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GameManager::TransferBuildTypeTree(transfer);
}

void GlobalGameManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GameManager::TransferReadSwapped(transfer);
}

void GlobalGameManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GameManager::TransferSafeRead(transfer);
}

LevelGameManager::LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GameManager(label, mode)
{
}

void LevelGameManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GameManager::TransferWrite(transfer);
}

void LevelGameManager::TransferRead(StreamReadTransfer& transfer)
{
    GameManager::TransferRead(transfer);
}

void LevelGameManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    GameManager::TransferRemapReferences(transfer);
}

void LevelGameManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GameManager::TransferBuildTypeTree(transfer);
}

void LevelGameManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GameManager::TransferReadSwapped(transfer);
}

void LevelGameManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GameManager::TransferSafeRead(transfer);
}
