#pragma once

// Defines an Object class's six transfer overrides in its source file: each runs the base
// class's transfer of the same kind, then the class's member template `Fields` with that
// transfer. The source file includes the six transfer headers.
#define DEFINE_FIELD_TRANSFERS(Class, Base, Fields)                                                \
    DEFINE_FIELD_TRANSFERS_EXCEPT_REMAP(Class, Base, Fields)                                       \
    void Class::TransferRemapReferences(ReferenceRemapTransfer& transfer)                          \
    {                                                                                              \
        Base::TransferRemapReferences(transfer);                                                   \
        Fields(transfer);                                                                          \
    }

// The same for a class whose fields hold no object references: remapping runs the base's only.
#define DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Class, Base, Fields)                             \
    DEFINE_FIELD_TRANSFERS_EXCEPT_REMAP(Class, Base, Fields)                                       \
    void Class::TransferRemapReferences(ReferenceRemapTransfer& transfer)                          \
    {                                                                                              \
        Base::TransferRemapReferences(transfer);                                                   \
    }

#define DEFINE_FIELD_TRANSFERS_EXCEPT_REMAP(Class, Base, Fields)                                   \
    void Class::TransferWrite(StreamWriteTransfer& transfer)                                       \
    {                                                                                              \
        Base::TransferWrite(transfer);                                                             \
        Fields(transfer);                                                                          \
    }                                                                                              \
    void Class::TransferRead(StreamReadTransfer& transfer)                                         \
    {                                                                                              \
        Base::TransferRead(transfer);                                                              \
        Fields(transfer);                                                                          \
    }                                                                                              \
    void Class::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)                             \
    {                                                                                              \
        Base::TransferBuildTypeTree(transfer);                                                     \
        Fields(transfer);                                                                          \
    }                                                                                              \
    void Class::TransferReadSwapped(StreamReadSwapTransfer& transfer)                              \
    {                                                                                              \
        Base::TransferReadSwapped(transfer);                                                       \
        Fields(transfer);                                                                          \
    }                                                                                              \
    void Class::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)                               \
    {                                                                                              \
        Base::TransferSafeRead(transfer);                                                          \
        Fields(transfer);                                                                          \
    }
