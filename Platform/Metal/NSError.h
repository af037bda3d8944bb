#pragma once

#include "Platform/Metal/MTLObject.h"

#include <string>

// What went wrong (or what was warned about) in a call that reports through an error object.
class NSError : public MTLObject
{
public:
    NSError(std::string description, std::string failureReason)
        : m_Description(std::move(description)), m_FailureReason(std::move(failureReason))
    {
    }

    const char* localizedDescription() const { return m_Description.c_str(); }
    const char* localizedFailureReason() const { return m_FailureReason.c_str(); }

private:
    std::string m_Description;
    std::string m_FailureReason;
};
