/*
 * Turns a caught exception into the parts of a log entry, with error_trace joining the class name
 * and text that the other two functions produce.
 */
#include "ui/error_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace kelta
{

UnknownError::UnknownError()
    : Error(QStringLiteral("exception of unknown type"))
{
}

QString error_type_name(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    // For "kelta::KeyError" the last "::" is at 5, so mid(7) gives "KeyError".
    const qsizetype last = name.lastIndexOf(QStringLiteral("::"));
    return last < 0 ? name : name.mid(last + 2);
}

QString error_text(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        return error->message();
    }
    return QString::fromUtf8(e.what());
}

QString error_trace(const std::exception& e, const QString& where)
{
    return QStringLiteral("Traceback (most recent call last):\n  dans %1\n%2: %3")
        .arg(where, error_type_name(e), error_text(e));
}

} // namespace kelta
