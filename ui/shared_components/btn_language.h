#pragma once

#include "ui/theme/theme_value.h"

#include <QPushButton>
#include <QString>

#include <optional>

namespace kelta
{

// The button of one language on a home page: its flag and its label, sized for SCREEN_RES (required, compared
// as text). It has no style and no click handling of its own: the home page connects `clicked` to its language
// switch with `code` and sets the style.
class BtnLanguage : public QPushButton
{
    Q_OBJECT

public:
    // Throws EnvironmentError when SCREEN_RES is unset. `theme` and `language_state` are kept, never read.
    BtnLanguage(QString name, QString code, const ThemeValue& theme, QString language_state);

    const QString name;
    const ThemeValue theme;
    const QString code;
    const QString language_state;
    const std::optional<QString> screen_resolution;

protected:
    bool event(QEvent* event) override;

private:
    bool m_fitting = false;
};

} // namespace kelta
