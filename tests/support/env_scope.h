#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <optional>
#include <string>

namespace kelta::test
{

// Sets variables for the life of the object and gives each its earlier value back (or unsets it) afterwards.
// Tests change settings only through one of these, so no test leaks a setting into the next.
class EnvScope
{
public:
    EnvScope() = default;
    ~EnvScope()
    {
        for (const auto& [name, value] : m_saved) {
            apply(name, value);
        }
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

    // None unsets the variable.
    void set(const std::string& name, const std::optional<QByteArray>& value)
    {
        if (!m_saved.count(name)) {
            const char* n = name.c_str();
            m_saved[name] = qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt;
        }
        apply(name, value);
    }
    void set(const std::string& name, const QByteArray& value) { set(name, std::optional<QByteArray>(value)); }
    void set(const std::string& name, const char* value) { set(name, QByteArray(value)); }
    void unset(const std::string& name) { set(name, std::nullopt); }

private:
    static void apply(const std::string& name, const std::optional<QByteArray>& value)
    {
        if (value) {
            qputenv(name.c_str(), *value);
        } else {
            qunsetenv(name.c_str());
        }
    }

    std::map<std::string, std::optional<QByteArray>> m_saved;
};

} // namespace kelta::test
