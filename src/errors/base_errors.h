#pragma once

#include <QString>

#include <stdexcept>

namespace kelta
{

// Root of every error the program throws. The message is kept as QString; what() gives it in UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The generic kinds that several components name.
class EnvironmentError : public Error
{
public:
    using Error::Error;
};

class ValueError : public Error
{
public:
    using Error::Error;
};

class TypeError : public Error
{
public:
    using Error::Error;
};

class NotImplementedError : public Error
{
public:
    using Error::Error;
};

// A missing key in a table that the program reads by name.
class KeyError : public Error
{
public:
    using Error::Error;
};

// The run-time error kind. Error itself derives from std::runtime_error, so code that must tell this
// kind apart from the other errors catches kelta::RuntimeError.
class RuntimeError : public Error
{
public:
    using Error::Error;
};

// A refused field access (a write to an object that no longer accepts one).
class AttributeError : public Error
{
public:
    using Error::Error;
};

// One line per error kind that carries nothing but its message.
#define KELTA_ERROR_KIND(Name, Base)                                                                                   \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    }

} // namespace kelta
