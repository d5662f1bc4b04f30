/*
 * Builds the run's one theme table and hands it out by reference. The table sits in a
 * function-local optional: load_theme_table fills it once and theme() throws while it is empty, so
 * start-up must load before any caller looks up a theme.
 */
#include "ui/design_manager.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"

#include <optional>

namespace kelta
{

namespace
{

std::optional<ThemeTable>& shared_table()
{
    // The empty optional is itself the "not built" state that load_theme_table and theme() test.
    static std::optional<ThemeTable> table;
    return table;
}

} // namespace

ThemeTable::ThemeTable(const ThemePackage& package)
{
    for (const auto& [name, tree] : package) {
        if (!name.startsWith(QLatin1Char('_'))) {
            m_themes.insert_or_assign(name, tree);
        }
    }
}

ThemeValue& ThemeTable::operator[](const QString& name) const
{
    return *at(name);
}

const std::shared_ptr<ThemeValue>& ThemeTable::at(const QString& name) const
{
    auto it = m_themes.find(name);
    if (it == m_themes.end()) {
        throw KeyError(repr(name));
    }
    return it->second;
}

QStringList ThemeTable::names() const
{
    QStringList out;
    for (const auto& item : m_themes) {
        out << item.first;
    }
    return out;
}

QString theme_files_dir()
{
    return ROOT_DIR() + QStringLiteral("/ui/theme/themes");
}

void load_theme_table(const QString& theme_dir)
{
    if (shared_table()) {
        throw Error(QStringLiteral("The theme table is already built"));
    }
    // The package is loaded before emplace runs, so a throw while loading leaves the table unbuilt
    // and a later call is still accepted.
    shared_table().emplace(load_theme_package(theme_dir));
}

const ThemeTable& theme()
{
    if (!shared_table()) {
        throw EnvironmentError(QStringLiteral("The theme table is not built yet"));
    }
    return *shared_table();
}

} // namespace kelta
