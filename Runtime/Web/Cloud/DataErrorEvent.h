#pragma once

#include "Runtime/Web/Cloud/CloudServiceEvent.h"

#include <vector>

namespace VeltaEngine::CloudWebService
{
// The report of a session folder that could not be deleted after it was sent: the archive
// path, the folder and what deleting its two files gave.
class DataErrorEvent : public CloudServiceEvent
{
public:
    struct FileEntry
    {
        basic_string name;
        std::int32_t result = 0;
        std::int32_t locked = 0;
        static const char* TypeName() { return "FileEntry"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
            transfer.Transfer(result, "result");
            transfer.Transfer(locked, "locked");
        }
    };
    struct Parameters
    {
        basic_string path;
        basic_string folder;
        std::vector<FileEntry> files = std::vector<FileEntry>(2);
        static const char* TypeName() { return "Parameters"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(path, "path");
            transfer.Transfer(folder, "folder");
            transfer.Transfer(files, "files");
        }
    };

    DataErrorEvent() : CloudServiceEvent("error", kFlagFinishContainer) {}

    void TransferFields(JsonWriteTransfer& transfer) override;

    Parameters m_CustomParams;

private:
    basic_string m_ErrorName{"delete_failed"};
};
} // namespace VeltaEngine::CloudWebService
