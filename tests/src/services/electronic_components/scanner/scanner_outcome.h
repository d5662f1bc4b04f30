#pragma once

#include "src/errors/base_errors.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"

#include <QString>

#include <functional>

namespace kelta::test
{

// The outcome of a call into a scanner model or the code scanner service: its text, or the error's
// kind and text.
struct Outcome
{
    QString text;
    QString error_type;
    QString error;
};

inline Outcome outcome_of(const std::function<QString()>& call)
{
    try {
        return { call(), {}, {} };
    } catch (const ScannerUnreachableError& e) {
        return { {}, QStringLiteral("ScannerUnreachableError"), e.message() };
    } catch (const ScannerTimeoutError& e) {
        return { {}, QStringLiteral("ScannerTimeoutError"), e.message() };
    } catch (const BurstTimeoutError& e) {
        return { {}, QStringLiteral("BurstTimeoutError"), e.message() };
    } catch (const EnvironmentError& e) {
        return { {}, QStringLiteral("EnvironmentError"), e.message() };
    } catch (const NotImplementedError& e) {
        return { {}, QStringLiteral("NotImplementedError"), e.message() };
    }
}

} // namespace kelta::test
