#pragma once

#include "ui/theme/theme_value.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace kelta
{

class AppState;

// The touch keyboard that code pages place under their code field: the ten digits, the 26 letters in capitals
// and a delete key, on an AZERTY grid for the language "FR" and a QWERTY-like grid for any other. It keeps no
// text of its own: each key writes the whole new text into the page's field, so the page follows every change
// through that field's textChanged, as if the user had typed.
//
// Its look comes from the `global` section of the page's theme: the key style from `virtual_keyboard`
// (font-size, font-size-screen-1920, color, background-color, border-radius, margin, padding) and the delete
// key's picture from `delete_button`, a file name under "ui/assets/img/". All of them are required. Its key
// height and font size follow SCREEN_RES, compared as text.
class VirtualKeyboard : public QWidget
{
    Q_OBJECT

public:
    // Rows of key labels.
    using Grid = QList<QStringList>;

    // Takes the state's language, reads SCREEN_RES ("1024" when unset) and builds the keys for that language.
    // `theme` is the page theme's `global` section. Throws KeyError when it lacks a key the keyboard reads.
    VirtualKeyboard(QLineEdit* input_receiver, const AppState& app_state, const ThemeValue& theme);

    // Replaces the key buttons by one set of 37 for `language`. The old buttons leave the keyboard at once and
    // are deleted later by the event loop, so a rebuild from inside a key's own click is safe. KeyError when
    // the theme lacks `delete_button`; the keys built before stay then.
    void addKeys();
    // `keys` becomes the AZERTY grid when `language` is exactly "FR", the QWERTY-like grid otherwise.
    void set_keyboard();
    // One key's effect: "DEL" removes the receiver's last character, any other label is appended to its text.
    // The receiver's cursor and selection play no part.
    void keyPressed(const QString& key);
    // Gives a key its own soft drop shadow.
    void add_shadow_to_button(QPushButton* button);

    // The grid of the last build; empty before the first.
    const Grid& keys() const { return m_keys; }
    // Whether the keys on show are the whole grid that addKeys would lay out for `language`.
    bool laid_out_for_language() const;

    // The language code that the next addKeys lays out; pages set it before each rebuild.
    QString language;

private:
    void initUI();
    const Grid& grid_for(const QString& code) const;
    QString key_style() const;

    QPointer<QLineEdit> input_receiver;
    // SCREEN_RES as text, read at construction.
    QString screen_res;
    ThemeValue theme;
    QGridLayout* m_layout = nullptr;
    Grid m_keys;
    Grid en_keyboard;
    Grid fr_keyboard;
};

} // namespace kelta
