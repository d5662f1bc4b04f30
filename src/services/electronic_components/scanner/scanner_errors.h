#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Catches every scanner failure that can reach a reader: an unreachable device or a time-out.
class ScannerError : public Error
{
public:
    using Error::Error;
};

// One read burst of the USB-HID model ended without a code; handled inside that model's read.
class BurstTimeoutError : public Error
{
public:
    using Error::Error;
};

class ScannerUnreachableError : public ScannerError
{
public:
    using ScannerError::ScannerError;
};

class ScannerTimeoutError : public ScannerError
{
public:
    using ScannerError::ScannerError;
};

} // namespace kelta
