#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Failures of a badge read. Each carries only the message its raiser gives.
class RFIDError : public Error
{
public:
    using Error::Error;
};

class ReaderNotFound : public RFIDError
{
public:
    using RFIDError::RFIDError;
};

class ReadingError : public RFIDError
{
public:
    using RFIDError::RFIDError;
};

class ReadingTimeout : public RFIDError
{
public:
    using RFIDError::RFIDError;
};

} // namespace kelta
