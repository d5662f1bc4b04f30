#pragma once

#include "src/services/electronic_components/scanner/scanner_interface.h"

namespace kelta
{

// Runs the scanning workflow without a scanner: every read returns the same text at once.
class DummyScanner : public ScannerInterface
{
public:
    explicit DummyScanner(QString expected_return = QStringLiteral("dummy"));

    // The time-out is ignored.
    QString read(int timeout_in_seconds = DEFAULT_READ_TIMEOUT) override;
    // Throws NotImplementedError without a message.
    void _connect_scanner() override;
    // The dummy always counts as present.
    void _is_plugged() override;

private:
    QString _expected_return;
};

} // namespace kelta
