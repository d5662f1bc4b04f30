#pragma once

// The one way a test says "this call throws that error kind with that text".
//
//   expect_error<ValueError>([&] { parse(text); }, QStringLiteral("the written text"));
//
// A table whose rows expect different kinds, or a normal return, compares outcomes:
//
//   EXPECT_EQ(thrown_by([&] { parse(row.text); }), row.expected); // std::optional<Thrown>, none: no error
//   ... { "empty", "", thrown<ValueError>(QStringLiteral("...")) },

#include "src/errors/base_errors.h"

#include <QString>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace kelta::test
{

// What a call threw: its exact kind and its text (the message of the program's errors, what() of the others).
struct Thrown
{
    std::type_index kind = typeid(void);
    QString message;

    bool operator==(const Thrown&) const = default;
};

// The readable name of a kind ("kelta::ValueError").
inline std::string kind_name(std::type_index kind)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(kind.name());
}

inline void PrintTo(const Thrown& thrown, std::ostream* os)
{
    *os << kind_name(thrown.kind) << " \"" << thrown.message.toStdString() << '"';
}

// The outcome of a call that throws exactly E with `message`.
template <typename E> Thrown thrown(const QString& message)
{
    return { typeid(E), message };
}

// What `call` threw; none when it returned normally.
template <typename Call> std::optional<Thrown> thrown_by(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Error& e) {
        return Thrown { typeid(e), e.message() };
    } catch (const std::exception& e) {
        return Thrown { typeid(e), QString::fromUtf8(e.what()) };
    }
    return std::nullopt;
}

// Fails the test, at the caller's line, unless `call` throws exactly E (a kind derived from E fails too) with
// exactly `message`. Gives the error back for checks of its other members (an error number, an exit status),
// none after a failure.
template <typename E, typename Call>
std::optional<E> expect_error(
    Call&& call, const QString& message, std::source_location where = std::source_location::current())
{
    std::optional<E> caught;
    const std::optional<Thrown> outcome = thrown_by([&] {
        try {
            std::forward<Call>(call)();
        } catch (const E& e) {
            if (typeid(e) == typeid(E)) {
                caught.emplace(e);
            }
            throw;
        }
    });
    const Thrown expected = thrown<E>(message);
    if (outcome != expected) {
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "expected: " << ::testing::PrintToString(expected)
            << "\n  thrown: " << (outcome ? ::testing::PrintToString(*outcome) : std::string("nothing"));
        return std::nullopt;
    }
    return caught;
}

} // namespace kelta::test
