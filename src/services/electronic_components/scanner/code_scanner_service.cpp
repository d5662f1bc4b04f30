/*
 * Picks one scanner model from a setting at construction and forwards reads to it. The choice is
 * not made again later: a scanner that cannot be reached at that moment makes the construction
 * fail, and a disabled service holds no scanner and refuses reads.
 */
#include "src/services/electronic_components/scanner/code_scanner_service.h"

#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/services/electronic_components/scanner/dummy_scanner.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "src/services/electronic_components/scanner/scanner_mk1.h"
#include "src/services/electronic_components/scanner/scanner_mk2.h"

namespace kelta
{

namespace
{

std::unique_ptr<ScannerInterface> create_scanner_mk2()
{
    return std::make_unique<ScannerMK2>();
}

std::unique_ptr<ScannerInterface> discover_scanner()
{
    // Only an unreachable MK2 leads on to the MK1; another kind of failure ends the discovery and
    // reaches the caller.
    try {
        return create_scanner_mk2();
    } catch (const ScannerUnreachableError&) {
    }
    try {
        return std::make_unique<ScannerMK1>();
    } catch (const ScannerUnreachableError&) {
        throw ScannerUnreachableError(
            QStringLiteral("No connected scanner could be found through automatic discovery."));
    }
}

} // namespace

// _inject_scanner reads _model, so _model must stay declared before _scanner: members are
// initialised in declaration order.
CodeScannerService::CodeScannerService()
    : _model(settings::required("SCANNER_MODEL"))
    , _scanner(_inject_scanner())
{
}

// Defined here, where ScannerInterface is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
CodeScannerService::~CodeScannerService() = default;

QString CodeScannerService::read(std::optional<int> timeout_in_seconds)
{
    // Comes before the null test, since a disabled service has a null scanner too and would report
    // a missing one.
    if (_model == QLatin1String("disabled")) {
        throw EnvironmentError(
            QStringLiteral("Cannot call read function on Code Scanner Service: service is disabled."));
    }
    if (!_scanner) {
        throw EnvironmentError(QStringLiteral("No connected scanner was found."));
    }
    if (!timeout_in_seconds) {
        // The default argument comes from the static type, so ScannerInterface's 60 seconds apply
        // whatever default a model declares.
        return _scanner->read();
    }
    return _scanner->read(*timeout_in_seconds);
}

std::unique_ptr<ScannerInterface> CodeScannerService::_inject_scanner()
{
    if (_model == QLatin1String("auto")) {
        return discover_scanner();
    }
    if (_model == QLatin1String("mk1")) {
        return std::make_unique<ScannerMK1>();
    }
    if (_model == QLatin1String("mk2")) {
        return create_scanner_mk2();
    }
    if (_model == QLatin1String("dummy")) {
        // A development shortcut: a kiosk in service must not accept a code that no one scanned.
        if (!settings::is_dev_mode()) {
            throw EnvironmentError(
                _model + QStringLiteral(" is not a valid setting for SCANNER_MODEL unless ENV is dev"));
        }
        return std::make_unique<DummyScanner>(settings::required("DUMMY_SCANNER_CODE"));
    }
    if (_model == QLatin1String("disabled")) {
        return nullptr;
    }
    throw EnvironmentError(_model + QStringLiteral(" is not a valid setting for SCANNER_MODEL"));
}

} // namespace kelta
