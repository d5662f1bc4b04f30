#pragma once

#include "ui/theme/theme_package.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kelta
{

// Theme name to theme. It holds the package's own trees, not copies: a change made to a theme
// through one holder is seen through every other. Look-up is exact, with no fallback.
class ThemeTable
{
public:
    ThemeTable() = default;
    // Every theme of the package; names beginning with "_" are left out.
    explicit ThemeTable(const ThemePackage& package);

    // Throws KeyError naming the theme when there is none of that name.
    ThemeValue& operator[](const QString& name) const;
    const std::shared_ptr<ThemeValue>& at(const QString& name) const;
    bool contains(const QString& name) const { return m_themes.contains(name); }
    QStringList names() const;
    std::size_t size() const { return m_themes.size(); }

private:
    ThemePackage m_themes;
};

// Where the program's theme files lie: ROOT_DIR/ui/theme/themes.
QString theme_files_dir();

// Start-up step: builds the one theme table from the theme files of `theme_dir`, once. A second
// call throws; so does any fault in the theme files.
void load_theme_table(const QString& theme_dir = theme_files_dir());

// The one theme table of the run; throws EnvironmentError before load_theme_table.
const ThemeTable& theme();

} // namespace kelta
