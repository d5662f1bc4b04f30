#pragma once

#include "src/errors/base_errors.h"

#include <QString>

#include <exception>

namespace kelta
{

// An object that no longer exists (a guarded pointer gone null) or that lacks the member asked for.
// The kiosk's event edges log these as warnings and go on.
class WidgetGoneError : public RuntimeError
{
public:
    using RuntimeError::RuntimeError;
};

// Stands in for an exception of no known type (not derived from std::exception) that an edge caught.
class UnknownError : public Error
{
public:
    UnknownError();
};

// Calls `handle` with the exception in flight, from inside a catch block: the exception itself when it is a
// std::exception, else an UnknownError. Lets one handler serve an edge that must stop everything.
template <typename Handler> void handle_current_exception(Handler&& handle)
{
    try {
        throw;
    } catch (const std::exception& e) {
        handle(e);
    } catch (...) {
        handle(UnknownError());
    }
}

// The class name of the error, without its namespace ("KeyError").
QString error_type_name(const std::exception& e);
// The error's text as its log lines show it (a missing-key error carries its quoted form).
QString error_text(const std::exception& e);
// The one-entry trace that follows an error line: where it was caught, the kind and the text.
QString error_trace(const std::exception& e, const QString& where);

} // namespace kelta
