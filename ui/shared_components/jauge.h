#pragma once

#include "ui/theme/theme_value.h"

#include <QString>
#include <QWidget>

#include <memory>

class QProgressBar;
class QPropertyAnimation;

namespace kelta
{

// The bar's style sheet from the `progress_bar` table of the gauge's theme (border, color, background).
QString PROGRESS_BAR_STYLE(const ThemeValue& theme);
// A preset button's style sheet from the `button` table (at rest, hover, pressed: background, border, color).
QString BUTTON_STYLE(const ThemeValue& theme);

// A level in percent stated with one tap: a bar from 0 to 100 and five presets under it that slide the bar to
// their value. It records nothing: the page reads progress_bar's value when the user validates.
class Jauge : public QWidget
{
    Q_OBJECT

public:
    // `theme` is the gauge's table (`progress_bar`, `button`); throws KeyError naming a missing key.
    explicit Jauge(const ThemeValue& theme);
    ~Jauge() override;

    // Slides the bar from the value it shows now to `target_value` over 600 ms; an animation still running is
    // stopped where it stands first.
    void animate_progress(int target_value);
    // The bar at 0 at once: a preset's slide still running is stopped first, else it would move the bar on.
    void reset();

    const ThemeValue theme;
    QProgressBar* progress_bar = nullptr;
    // The latest preset's animation; null before the first press.
    std::unique_ptr<QPropertyAnimation> animation;
};

} // namespace kelta
