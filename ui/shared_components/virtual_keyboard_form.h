#pragma once

#include "src/utils/ordered_map.h"
#include "ui/theme/theme_value.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class AppState;

// The full-screen modal keyboard on which a user types free text (capitals, digits, blanks, punctuation and
// French accented letters) for a text field of a form. It edits a copy of the field's text in a display of its
// own: "Valider" writes the copy back into the field, "Annuler" leaves the field as it was. One dialog is built
// for each opening and thrown away afterwards.
//
// Its sizes and styles come from the theme's `global` section: the dialog's own entry `virtual_keyboard_form`,
// then the embedded keyboard's entry `virtual_keyboard`, then built-in values; every key is optional. The frame
// is 1100 x 600 pixels, capped to the primary screen so that it never runs off a smaller one (a 1024 x 600
// screen gets a frame of the screen's size), and centred on a transparent full-screen window.
class VirtualKeyboardForm : public QDialog
{
    Q_OBJECT

public:
    // What the font of the keys and of the display is made of.
    struct FontConfig
    {
        QString family;
        qint64 size = 0;
        // The configured value; none when unset.
        std::optional<ThemeValue> weight;
    };
    // The sizes of the bottom row by name: switch, backspace, space, cancel, validate.
    using SpecialButtonSizes = OrderedMap<QString, QSize>;

    // `target_widget` is the field edited: a QLineEdit or a QTextEdit (any other widget is neither read nor
    // written). `theme` is the calling page's theme and `app_state` is read for its language; both may be null.
    // Reads SCREEN_RES (a whole number, "1024" when unset), and TRANSLATION and LANGUAGES when the language does
    // not decide the letter layout. ValueError when SCREEN_RES or a size read from the theme is not a whole
    // number, TypeError for a size of the wrong kind. Does not show the dialog.
    VirtualKeyboardForm(QWidget* target_widget, const ThemeValue* theme, const AppState* app_state);

    // Writes the display's text into the target, then closes the dialog with the result 1.
    void accept() override;
    // Closes the dialog with the result 0; the target keeps its text.
    void reject() override;

    // Appends `text` to the display's text, wherever the display's cursor stands.
    void add_text(const QString& text);
    // Removes the display's last character.
    void backspace();
    // Switches between the letters view and the special characters; the display keeps its text.
    void toggle_specials();
    // Rebuilds the rows of character keys for the view and the layout. The old keys are deleted later, never
    // inside the click that asked for the rebuild.
    void refresh_keys();
    // Empties `layout` and the layouts nested in it; its widgets are deleted later.
    static void clear_layout(QLayout* layout);
    // True for the QWERTY letter rows, false for the AZERTY ones.
    bool _detect_keyboard_layout() const;

    FontConfig _get_font_config() const;
    ThemeValue::Map _get_display_config() const;
    QString _get_display_style() const;
    QString _get_button_style() const;
    QString _get_special_button_style() const;
    QString _get_backspace_style() const;
    QString _get_cancel_style() const;
    QString _get_validate_style() const;
    // The character keys' size: the width as configured, the height scaled by the screen class.
    QSize _get_button_size() const;
    SpecialButtonSizes _get_special_button_sizes() const;

    qint64 screen_resolution = 1024;
    // More than 1280: the large font sizes.
    bool is_large_screen = false;
    bool is_qwerty = false;
    bool show_specials = false;

    QLineEdit* display = nullptr;
    QPushButton* switch_btn = nullptr;
    QPushButton* backspace_btn = nullptr;

private:
    void init_ui();
    // The themed style of one kind of button (`buttons` → kind of the dialog's own entry).
    QString themed_button_style(const QString& kind) const;
    // The map under `key` in the theme's global section; null when the theme, the section or the map is missing.
    const ThemeValue* global_entry(const QString& key) const;
    // global → virtual_keyboard_form, the dialog's own entry.
    const ThemeValue* form_entry() const;
    // global → virtual_keyboard, the embedded keyboard's entry.
    const ThemeValue* keyboard_entry() const;
    QPushButton* make_key(const QString& label, const QString& style, const QSize& size);

    QPointer<QWidget> target_widget;
    std::optional<ThemeValue> theme;
    // Read by the layout detection during construction only.
    const AppState* app_state = nullptr;
    QFont font;
    QString button_style;
    QVBoxLayout* keys_layout = nullptr;
    QStringList numbers;
    QList<QStringList> letters_rows_azerty;
    QList<QStringList> letters_rows_qwerty;
    QStringList specials;
};

// What an edition form's touch field does when pressed: lets pending events through, opens the keyboard dialog
// modally on `target_widget`, and has it deleted once closed. Returns the dialog's result (1 after "Valider",
// 0 otherwise). The dialog's construction errors reach the caller.
int open_keyboard_form(QWidget* target_widget, const ThemeValue* theme, const AppState* app_state);

} // namespace kelta
