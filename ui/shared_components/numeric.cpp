/*
 * Builds a keypad whose whole state is the text of its display. A key press rewrites that text,
 * the display's textChanged signal then calls _check_input, and that sets whether submit_button
 * can be pressed. Text set by a page takes the same path, so the button follows it too. The
 * constructor stores the theme first, then builds the display and the keys, and both read their
 * colours from the stored copy.
 */
#include "ui/shared_components/numeric.h"

#include "log/logger.h"
#include "src/utils/string_utils.h"
#include "ui/error_report.h"
#include "ui/shared_components/small_screen.h"

#include <QFont>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace kelta
{
namespace
{

// Must stay equal to the arrow label in KEYBOARD_LAYOUT: the label alone tells this key from a
// digit. If the two differed, a press would append the arrow to the text and the key would be one
// column wide.
const QString BACKSPACE_KEY = QStringLiteral("\u2190");

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("NumericKeyboard"));
}

} // namespace

namespace numeric
{

QString BUTTON_STYLE(const ThemeValue& button)
{
    // The four values go in through a single arg() call, which fills all the places in one pass,
    // so a percent sign inside a theme value is not taken for a further place.
    return QStringLiteral("\n"
                          "    QPushButton {\n"
                          "        font-size: 18px;\n"
                          "        padding: 15px;\n"
                          "        border-radius: 10px;\n"
                          "        background: %1;\n"
                          "        color: %2;\n"
                          "        height: 45px;\n"
                          "    }\n"
                          "    QPushButton:hover {\n"
                          "        background: %3;\n"
                          "    }\n"
                          "    QPushButton:pressed {\n"
                          "        background: %4;\n"
                          "    }\n"
                          "    QPushButton:disabled {\n"
                          "        background: \"#cccccc\";\n"
                          "        color: \"#666666\";\n"
                          "    }\n")
        .arg(to_text(button["background"]), to_text(button["color"]), to_text(button["button_hover"]["background"]),
            to_text(button["button_pressed"]["background"]));
}

QString DISPLAY_STYLE(const ThemeValue& display)
{
    // A bare list of declarations without a selector, unlike the keys' sheet; make_compact relies
    // on this difference.
    return QStringLiteral("\n"
                          "    padding: 15px 10px;\n"
                          "    background: %1;\n"
                          "    border: %2;\n"
                          "    border-radius: 10px;\n"
                          "    color: %3;\n"
                          "    height: 64px;\n")
        .arg(to_text(display["background"]), to_text(display["border"]), to_text(display["color"]));
}

} // namespace numeric

NumericKeyboard::NumericKeyboard(const ThemeValue& theme)
    : QWidget(nullptr)
    , theme(theme)
{
    _init_ui();
}

void NumericKeyboard::on_submit()
{
}

void NumericKeyboard::make_compact()
{
    // Each addition is written in the form of the sheet it joins: plain declarations for the
    // display, a QPushButton rule for the keys.
    append_style(display, QStringLiteral("padding-top: 4px; padding-bottom: 4px;"));
    // The search finds every push button below this widget, so "Valider" is tightened along with
    // the digits and the arrow.
    for (QPushButton* key : findChildren<QPushButton*>()) {
        append_style(key, QStringLiteral("QPushButton { padding-top: 6px; padding-bottom: 6px; }"));
    }
    layout()->setContentsMargins(0, 4, 0, 4);
}

void NumericKeyboard::_init_ui()
{
    setWindowTitle(QStringLiteral("Clavier Numérique"));
    setGeometry(100, 100, 300, 400);
    // Parented at once, so that a key missing from the theme further on leaves nothing behind.
    auto* layout = new QVBoxLayout(this);
    // The display comes first. Its textChanged handler uses submit_button, which stays null until
    // _create_keyboard has run, so no text may be set between these two calls.
    layout->addWidget(_create_display());
    layout->addLayout(_create_keyboard());
}

QLineEdit* NumericKeyboard::_create_display()
{
    const QString style = numeric::DISPLAY_STYLE(theme["display"]);
    display = new QLineEdit(this);
    display->setAlignment(Qt::AlignCenter);
    display->setReadOnly(true);
    // textChanged also fires for setText, which is how both the keys and the page change a
    // read-only display; textEdited would miss those changes.
    connect(display, &QLineEdit::textChanged, this, [this] { _check_input(); });
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPointSize(28);
    display->setFont(font);
    display->setStyleSheet(style);
    return display;
}

QGridLayout* NumericKeyboard::_create_keyboard()
{
    const QString style = numeric::BUTTON_STYLE(theme["button"]);
    // The grid has no parent until _init_ui adds it to the outer layout, so the unique_ptr frees
    // it if anything throws before then.
    auto grid = std::make_unique<QGridLayout>();
    for (const numeric::KeyPlace& key : numeric::KEYBOARD_LAYOUT) {
        const QString label = key.label;
        auto* button = new QPushButton(label, this);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(style);
        // The arrow sits at row 3, column 1 and spans two columns, which fills the row beside "0";
        // the other keys take one cell.
        grid->addWidget(button, key.row, key.column, 1, label == BACKSPACE_KEY ? 2 : 1);
        connect(button, &QPushButton::clicked, this, [this, label] {
            try {
                _on_button_click(label);
            } catch (const std::exception& e) {
                // The display's listeners run inside the press; nothing leaves the click.
                KLOG_ERROR(logger(), "Erreur lors de l'appui sur la touche %s: %s", label, error_text(e));
            }
        });
    }
    submit_button = new QPushButton(QStringLiteral("Valider"), this);
    submit_button->setCursor(Qt::PointingHandCursor);
    submit_button->setStyleSheet(style);
    connect(submit_button, &QPushButton::clicked, this, &NumericKeyboard::on_submit);
    // The display starts empty and has not signalled a change yet, so the disabled state has to be
    // set by hand here.
    submit_button->setEnabled(false);
    grid->addWidget(submit_button, 4, 0, 1, 3);
    // Ownership passes to the caller, whose addLayout takes the grid over. The buttons already
    // belong to this widget.
    return grid.release();
}

void NumericKeyboard::_on_button_click(const QString& label)
{
    // With "12" shown, pressing "7" sets "127". The setText call is what triggers _check_input, so
    // the button's state needs no update here.
    const QString text = display->text();
    display->setText(label == BACKSPACE_KEY ? without_last_character(text) : text + label);
}

void NumericKeyboard::_check_input()
{
    // Spaces alone count as blank, while "0" is enough to enable the button.
    submit_button->setEnabled(!display->text().trimmed().isEmpty());
}

} // namespace kelta
