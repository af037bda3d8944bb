#pragma once

class ArchiveStorageConverter;
class ArchiveStorageReader;

// Told by an ArchiveStorageConverter when the arriving archive's parts become known. Both run
// on the thread that converts (the converter's worker when it is threaded); false aborts the
// conversion.
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;

    // Header and block table are parsed: the listener chooses the target (Initialize).
    virtual bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // The directory of nodes is loaded.
    virtual bool OnDirectoryRead(ArchiveStorageConverter& converter,
                                 ArchiveStorageReader& reader) = 0;
};
