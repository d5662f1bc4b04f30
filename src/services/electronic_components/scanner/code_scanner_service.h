#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace kelta
{

class ScannerInterface;

// Reads QR codes and barcodes through the scanner model that SCANNER_MODEL names: "auto", "mk1",
// "mk2", "dummy" or "disabled" (the default). The model is chosen and connected once, at construction.
class CodeScannerService
{
public:
    // Throws EnvironmentError for an unknown SCANNER_MODEL, and what the chosen model's construction
    // throws (ScannerUnreachableError when its scanner is absent).
    CodeScannerService();
    ~CodeScannerService();
    CodeScannerService(const CodeScannerService&) = delete;
    CodeScannerService& operator=(const CodeScannerService&) = delete;

    // One code from the model; without a time-out the model's own default applies. Throws
    // EnvironmentError on a disabled service; the model's failures pass unchanged.
    QString read(std::optional<int> timeout_in_seconds = std::nullopt);

private:
    std::unique_ptr<ScannerInterface> _inject_scanner();

    QString _model;
    std::unique_ptr<ScannerInterface> _scanner;
};

} // namespace kelta
