#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <utility>

// What one reported script exception is sent as: who and where it happened, the exception's
// message and stack trace (cut to 255 and 65535 characters) and how often it was seen.
struct CrashReportPayload
{
    static constexpr std::size_t kLongestMessage = 255;
    static constexpr std::size_t kLongestStackTrace = 65535;
    static constexpr std::size_t kFingerprintStackTrace = 4096;

    using FingerprintKey = std::pair<std::uint64_t, std::uint64_t>;

    // deviceId and cloudUserId come from the connect client ("unknown" without a device id).
    static CrashReportPayload Make(const basic_string& projectId, std::uint64_t sessionId,
                                   const char* message, const char* stackTrace,
                                   const basic_string& deviceId = basic_string("unknown"),
                                   const basic_string& cloudUserId = basic_string());
    // The hashes of the message's first 255 and the stack trace's first 4096 bytes.
    static FingerprintKey Fingerprint(const char* message, const char* stackTrace);
    static basic_string ToJson(CrashReportPayload& payload);

    static const char* TypeName() { return "CrashReportPayload"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(project_id, "project_id");
        transfer.Transfer(deviceid, "deviceid");
        transfer.Transfer(clouduserid, "clouduserid");
        transfer.Transfer(sdk_ver, "sdk_ver");
        transfer.Transfer(platformid, "platformid");
        transfer.Transfer(sessionid, "sessionid");
        transfer.Transfer(message, "message");
        transfer.Transfer(stack_trace, "stack_trace");
        transfer.Transfer(version, "version");
        transfer.Transfer(build_guid, "build_guid");
        transfer.Transfer(os, "os");
        transfer.Transfer(cpu, "cpu");
        transfer.Transfer(gfx, "gfx");
        transfer.Transfer(counter, "counter");
    }

    basic_string project_id;
    basic_string deviceid;
    basic_string clouduserid;
    basic_string sdk_ver;
    std::int32_t platformid = 0;
    std::uint64_t sessionid = 0;
    basic_string message;
    basic_string stack_trace;
    basic_string version;
    basic_string build_guid;
    basic_string os;
    basic_string cpu;
    basic_string gfx;
    std::int32_t counter = 1;
};

// The cloud user id that an older analytics store left in its "values" file, or empty text.
// The file is read up to 64 KiB; a larger one holds no id of ours.
basic_string ReadLegacyCloudUserId(const basic_string& persistentDataPath,
                                   const basic_string& cloudProjectId);
