#pragma once

#include "ui/theme/theme_value.h"

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace kelta
{

namespace numeric
{

// One key of the keypad: its label and its cell in the grid.
struct KeyPlace
{
    QString label;
    int row;
    int column;
};

// The keys in the order they are made.
inline const QList<KeyPlace> KEYBOARD_LAYOUT = {
    { QStringLiteral("7"), 0, 0 },
    { QStringLiteral("8"), 0, 1 },
    { QStringLiteral("9"), 0, 2 },
    { QStringLiteral("4"), 1, 0 },
    { QStringLiteral("5"), 1, 1 },
    { QStringLiteral("6"), 1, 2 },
    { QStringLiteral("1"), 2, 0 },
    { QStringLiteral("2"), 2, 1 },
    { QStringLiteral("3"), 2, 2 },
    { QStringLiteral("0"), 3, 0 },
    { QStringLiteral("\u2190"), 3, 1 },
};

// The keys' style sheet from the section's `button` table (background, color, button_hover.background,
// button_pressed.background; each required).
QString BUTTON_STYLE(const ThemeValue& button);
// The display's style sheet from the section's `display` table (background, border, color; each required).
QString DISPLAY_STYLE(const ThemeValue& display);

} // namespace numeric

// The keypad of the mileage pages: a read-only display above the ten digits, "←" and "Valider". It only edits
// its display and keeps "Valider" disabled while the display is blank; the page connects submit_button's
// clicked to its own handler and reads, clears or sets the display. Its texts are fixed, not translated.
class NumericKeyboard : public QWidget
{
    Q_OBJECT

public:
    // `theme` is the page theme's miles → numeric_keyboard section; KeyError when it lacks a key read here.
    explicit NumericKeyboard(const ThemeValue& theme);

    // Connected to submit_button before any page handler; it does nothing of its own.
    void on_submit();
    // For the kiosk's smallest screen: less room above and below the display's and the keys' texts, so that the
    // keypad fits under a page header on 600 pixels. The written style stays otherwise.
    void make_compact();

    // The digits typed so far; read-only for the user, the page may clear or set it.
    QLineEdit* display = nullptr;
    // "Valider": enabled exactly while the display's text is not blank.
    QPushButton* submit_button = nullptr;

private:
    void _init_ui();
    QLineEdit* _create_display();
    QGridLayout* _create_keyboard();
    void _on_button_click(const QString& label);
    void _check_input();

    ThemeValue theme;
};

} // namespace kelta
