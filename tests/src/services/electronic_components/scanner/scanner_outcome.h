#pragma once

#include "src/errors/base_errors.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "tests/support/expect_error.h"

#include <QString>

#include <functional>
#include <optional>

namespace kelta::test
{

// The outcome of a call into a scanner model or the code scanner service: its text, or the error it threw.
struct Outcome
{
    QString text;
    std::optional<Thrown> error;
};

inline Outcome outcome_of(const std::function<QString()>& call)
{
    Outcome outcome;
    outcome.error = thrown_by([&] { outcome.text = call(); });
    return outcome;
}

} // namespace kelta::test
