/*
 * Hands back the text given at construction; a read does not go through _connect_scanner, whose
 * exception therefore comes only from a direct call.
 */
#include "src/services/electronic_components/scanner/dummy_scanner.h"

#include "src/errors/base_errors.h"

namespace kelta
{

DummyScanner::DummyScanner(QString expected_return)
    : _expected_return(std::move(expected_return))
{
}

QString DummyScanner::read(int /*timeout_in_seconds*/)
{
    return _expected_return;
}

void DummyScanner::_connect_scanner()
{
    throw NotImplementedError();
}

void DummyScanner::_is_plugged()
{
}

} // namespace kelta
