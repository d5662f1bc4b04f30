/*
 * Shows a full-screen dialog with an on-screen keyboard and edits a copy of the target field's
 * text. Key presses change the dialog's own display line; the target is written when the dialog is
 * accepted, so cancelling leaves it as it was. Screen class, layout and theme are settled in the
 * constructor before the widgets are built, and later just the character rows are rebuilt, when
 * the user switches between letters and special characters. Styles come from the theme's
 * virtual_keyboard_form entry, else mostly from its virtual_keyboard entry, else from built-in
 * values. open_keyboard_form runs one dialog from creation to deferred deletion.
 */
#include "ui/shared_components/virtual_keyboard_form.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"
#include "src/utils/string_utils.h"
#include "ui/app_state.h"
#include "ui/error_report.h"
#include "ui/theme/style_rule.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <utility>

namespace kelta
{
namespace
{

// Upper case, because the texts compared with them are upper-cased first. The application's
// language must equal a word; the settings need only contain one.
const QStringList AZERTY_WORDS = { "FR", "FRANCAIS", "FRENCH", "FRANCE" };
const QStringList QWERTY_WORDS
    = { "EN", "GB", "GB-UKM", "US", "ENGLISH", "ANGLAIS", "ES", "SPANISH", "ESPAGNOL", "SPAIN", "DE", "GERMAN",
          "DEUTSCH", "ALLEMAND", "IT", "ITALIAN", "ITALIEN", "ITALIANO", "PT", "PORTUGUESE", "PORTUGAIS" };

const QStringList NUMBERS = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" };
const QList<QStringList> LETTERS_ROWS_AZERTY = {
    { "A", "Z", "E", "R", "T", "Y", "U", "I", "O", "P" },
    { "Q", "S", "D", "F", "G", "H", "J", "K", "L", "M" },
    { "W", "X", "C", "V", "B", "N" },
};
const QList<QStringList> LETTERS_ROWS_QWERTY = {
    { "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P" },
    { "A", "S", "D", "F", "G", "H", "J", "K", "L" },
    { "Z", "X", "C", "V", "B", "N", "M" },
};
// "é" stands twice, as on the original keyboard.
const QStringList SPECIALS = { "@", "%", "{", "}", "(", ")", "-", "è", "_", "ç", "à", "&", "é", "ù", "é", "ê", "î", "ô",
    "û", "\"", "'", ".", ",", "!", "?", "#", "$", "*", "+", "/", "=", ":", ";" };
// The 33 special characters make rows of 10, 10, 10 and 3: four rows, as many as the digits and
// letters take, so the switch keeps the number of rows.
constexpr int SPECIALS_PER_ROW = 10;

// The written frame size; capped to the screen.
constexpr QSize FRAME_SIZE(1100, 600);

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("VirtualKeyboardForm"));
}

// The step that key heights and bottom button sizes follow. Fonts follow is_large_screen instead,
// whose limit is another one.
enum class ScreenClass
{
    Small,
    Medium,
    Large,
};

// Small is exactly 1024: 800 falls in Medium, as 1280 does, and Large starts at 1920.
ScreenClass screen_class(qint64 screen_resolution)
{
    if (screen_resolution == 1024) {
        return ScreenClass::Small;
    }
    return screen_resolution >= 1920 ? ScreenClass::Large : ScreenClass::Medium;
}

// A size written as a text of a whole number, "px" or not ("18px", "18").
qint64 px_number(const ThemeValue& value)
{
    const QString text = QString(value.text()).remove(QStringLiteral("px"));
    const std::optional<qint64> number = parse_int(text);
    if (!number) {
        // Nothing in init_ui catches this, so a malformed size in the theme ends the construction
        // of the dialog and reaches the caller of open_keyboard_form.
        throw ValueError(QStringLiteral("Theme size is not a whole number: %1").arg(repr(value)));
    }
    return *number;
}

// The map under `key`, or an empty map when `entry` has none.
ThemeValue sub_map(const ThemeValue& entry, const QString& key)
{
    const ThemeValue value = value_or(entry, key, ThemeValue());
    // A value of another kind counts as missing, so lookups in the result fall back to their
    // defaults instead of failing.
    return value.is_map() ? value : ThemeValue();
}

QString text_or(const ThemeValue& entry, const QString& key, const char* fallback)
{
    return to_text(value_or(entry, key, QString::fromUtf8(fallback)));
}

QString background_rule(const QString& selector, const QString& colour)
{
    return style_rule(selector, { { QStringLiteral("background-color"), colour } });
}

// The written defaults of one kind of themed button; an empty text is a declaration or rule not written.
struct ButtonDefaults
{
    const char* background_color;
    const char* border;
    const char* border_radius;
    const char* color;
    const char* margin;
    const char* padding;
    const char* hover;
    const char* pressed;
};

const OrderedMap<QString, ButtonDefaults>& button_defaults()
{
    // Built at the first call and kept until the program ends, so references into it stay valid.
    // The names are the ones the style getters pass and the theme's "buttons" map uses.
    static const OrderedMap<QString, ButtonDefaults> table = {
        { QStringLiteral("normal"),
            { "#ffffff", "2px solid #cccccc", "8px", "#333333", "2px", "10px", "#f0f0f0", "#e0e0e0" } },
        { QStringLiteral("special"),
            { "#948782", "2px solid #948782", "8px", "#ffffff", "2px", "10px", "#7a6b66", "#7a6b66" } },
        { QStringLiteral("backspace"),
            { "#ff9999", "2px solid #cc7777", "8px", "#ffffff", "", "", "#cc7777", "#cc7777" } },
        { QStringLiteral("cancel"), { "#ff9999", "2px solid #cc7777", "8px", "#ffffff", "", "", "#cc7777", "" } },
        { QStringLiteral("validate"), { "#99ff99", "2px solid #77cc77", "8px", "#ffffff", "", "", "#77cc77", "" } },
    };
    return table;
}

// The built-in style of the erase key, "Annuler" and "Valider" when the theme has no entry of the dialog's own.
QString builtin_red_or_green_style(const char* background, const char* border, const char* pressed)
{
    QString text = style_rule(QStringLiteral("QPushButton"),
        { { QStringLiteral("background-color"), QString::fromUtf8(background) },
            { QStringLiteral("border"), QString::fromUtf8(border) },
            { QStringLiteral("border-radius"), QStringLiteral("8px") } });
    // An empty colour leaves the pressed state without a rule of its own, as for "Annuler" and
    // "Valider".
    if (*pressed != '\0') {
        text += background_rule(QStringLiteral("QPushButton:pressed"), QString::fromUtf8(pressed));
    }
    return text;
}

// Connects a button's click to an operation of the dialog; nothing an operation throws leaves the click.
void on_click(QPushButton* button, QObject* context, std::function<void()> operation)
{
    // With the dialog as context, Qt drops the connection when the dialog is destroyed, so an
    // operation that captured it is not called afterwards.
    QObject::connect(button, &QPushButton::clicked, context, [operation = std::move(operation)] {
        try {
            operation();
        } catch (const std::exception& e) {
            KLOG_ERROR(logger(), "Erreur dans le clavier: %s", error_text(e));
        }
    });
}

// Empty text, 0, false and an empty map count as no weight; init_ui then leaves the font's default
// weight alone instead of converting the value.
bool weight_is_set(const ThemeValue& weight)
{
    switch (weight.kind()) {
    case ThemeValue::Kind::Text:
        return !weight.text().isEmpty();
    case ThemeValue::Kind::Integer:
        return weight.integer() != 0;
    case ThemeValue::Kind::Boolean:
        return weight.boolean();
    case ThemeValue::Kind::Map:
        return !weight.map().empty();
    }
    return false;
}

} // namespace

VirtualKeyboardForm::VirtualKeyboardForm(QWidget* target_widget, const ThemeValue* theme, const AppState* app_state)
    : QDialog(nullptr)
    , target_widget(target_widget)
    , app_state(app_state)
{
    // A null theme leaves the member unset; global_entry then finds nothing and the built-in
    // styles apply.
    if (theme != nullptr) {
        this->theme = *theme;
    }
    screen_resolution = settings::screen_res_number();
    // Picks the large font sizes. A width of 1600 is large here but Medium in screen_class, so it
    // gets the large font on keys of unscaled height.
    is_large_screen = screen_resolution > 1280;
    is_qwerty = _detect_keyboard_layout();
    // Comes last: building the widgets reads the theme, the resolution and the layout flag set
    // above.
    init_ui();
}

// Null means "use the next source", whether the theme, its "global" section or the entry is
// missing or is not a map. The pointer leads into the dialog's own theme and must not outlive it.
const ThemeValue* VirtualKeyboardForm::global_entry(const QString& key) const
{
    if (!theme || !theme->is_map() || theme->map().empty() || !theme->contains(QStringLiteral("global"))) {
        return nullptr;
    }
    const ThemeValue& global = (*theme)["global"];
    if (!global.is_map() || !global.contains(key)) {
        return nullptr;
    }
    const ThemeValue& entry = global[key];
    // An empty map still counts as an entry: an empty virtual_keyboard_form selects the themed
    // styles with their defaults and hides the virtual_keyboard entry from the fonts and styles.
    return entry.is_map() ? &entry : nullptr;
}

const ThemeValue* VirtualKeyboardForm::form_entry() const
{
    return global_entry(QStringLiteral("virtual_keyboard_form"));
}

const ThemeValue* VirtualKeyboardForm::keyboard_entry() const
{
    return global_entry(QStringLiteral("virtual_keyboard"));
}

// True means QWERTY. The application's language decides first, then TRANSLATION, then LANGUAGES; a
// source that names no known word passes the choice to the next.
bool VirtualKeyboardForm::_detect_keyboard_layout() const
{
    if (app_state != nullptr) {
        const QString language = app_state->language().toUpper();
        if (!language.isEmpty()) {
            // Whole-word comparison: "FR" matches, while a language in neither list, such as "NL",
            // goes on to the settings.
            if (AZERTY_WORDS.contains(language)) {
                return false;
            }
            if (QWERTY_WORDS.contains(language)) {
                return true;
            }
        }
    }
    // Containment, AZERTY words first: "EN,English;FR,Français" gives AZERTY.
    const QString translation = settings::value_or("TRANSLATION", QString()).toUpper();
    const QString languages = settings::value_or("LANGUAGES", QString()).toUpper();
    for (const QString& text : { translation, languages }) {
        if (text.isEmpty()) {
            continue;
        }
        // These words must be tried first because short QWERTY codes occur inside longer words:
        // "FRENCH" contains "EN" and would otherwise give QWERTY.
        for (const QString& word : AZERTY_WORDS) {
            if (text.contains(word)) {
                return false;
            }
        }
        for (const QString& word : QWERTY_WORDS) {
            if (text.contains(word)) {
                return true;
            }
        }
    }
    // With no word recognised anywhere, the keyboard is AZERTY.
    return false;
}

void VirtualKeyboardForm::init_ui()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the dialog takes the frame's own size, so the frame fills it.
    const QSize screen_size = screen != nullptr ? screen->geometry().size() : FRAME_SIZE;
    setGeometry(0, 0, screen_size.width(), screen_size.height());
    setContentsMargins(0, 0, 0, 0);

    // Neither decorated nor placed by the window manager; only the frame is painted.
    setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // The QDialog selector keeps these two declarations off the child widgets, which have styles
    // of their own.
    setStyleSheet(style_rule(QStringLiteral("QDialog"),
        { { QStringLiteral("background"), QStringLiteral("none") },
            { QStringLiteral("border"), QStringLiteral("none") } }));

    auto* fullscreen_layout = new QVBoxLayout(this);
    fullscreen_layout->setContentsMargins(0, 0, 0, 0);
    fullscreen_layout->setSpacing(0);

    auto* keyboard_frame = new QFrame(this);
    // 1100 x 600 as written, but never larger than the screen: on a 1024 x 600 screen the frame fills it.
    keyboard_frame->setFixedSize(FRAME_SIZE.boundedTo(screen_size));
    const ThemeValue* form = form_entry();
    const ThemeValue dialog = form != nullptr ? sub_map(*form, QStringLiteral("dialog")) : ThemeValue();
    keyboard_frame->setStyleSheet(style_rule(QStringLiteral("QFrame"),
        { { QStringLiteral("background-color"), text_or(dialog, QStringLiteral("background-color"), "#ffffff") },
            { QStringLiteral("border"), text_or(dialog, QStringLiteral("border"), "2px solid #cccccc") },
            { QStringLiteral("border-radius"), text_or(dialog, QStringLiteral("border-radius"), "10px") } }));

    // The font must be ready before the first make_key call, which gives it to each button.
    const FontConfig font_config = _get_font_config();
    font = QFont(font_config.family, static_cast<int>(font_config.size));
    if (font_config.weight && weight_is_set(*font_config.weight)) {
        font.setWeight(static_cast<QFont::Weight>(whole_number(*font_config.weight)));
    }

    auto* main_layout = new QVBoxLayout(keyboard_frame);
    main_layout->setContentsMargins(20, 20, 20, 20);
    main_layout->setSpacing(10);

    display = new QLineEdit(keyboard_frame);
    // Four above the key font: 16 gives 20. A font-size in the display's style sheet takes
    // precedence over it.
    display->setFont(QFont(font_config.family, static_cast<int>(font_config.size + 4)));
    display->setStyleSheet(_get_display_style());
    const ThemeValue display_config(_get_display_config());
    display->setFixedHeight(static_cast<int>(px_number(value_or(display_config, QStringLiteral("height"), "50px"))));
    // Editing starts from the target's present text. A target that is neither kind of field, or is
    // null, leaves the display empty, and accept then writes nothing.
    if (const auto* line_edit = qobject_cast<QLineEdit*>(target_widget.data())) {
        display->setText(line_edit->text());
    } else if (const auto* text_edit = qobject_cast<QTextEdit*>(target_widget.data())) {
        display->setText(text_edit->toPlainText());
    }
    main_layout->addWidget(display);

    auto* keyboard_layout = new QVBoxLayout();
    main_layout->addLayout(keyboard_layout);
    // Kept in a member because refresh_keys uses it for each rebuild as well as for the first one;
    // it must be set before that call.
    button_style = _get_button_style();
    numbers = NUMBERS;
    letters_rows_azerty = LETTERS_ROWS_AZERTY;
    letters_rows_qwerty = LETTERS_ROWS_QWERTY;
    specials = SPECIALS;
    show_specials = false;
    // The character rows get a layout of their own, so that refresh_keys can empty it without
    // touching the bottom buttons, which sit in a sibling layout.
    keys_layout = new QVBoxLayout();
    keyboard_layout->addLayout(keys_layout);
    refresh_keys();

    auto* special_layout = new QHBoxLayout();
    keyboard_layout->addLayout(special_layout);
    special_layout->setSpacing(8);
    special_layout->setContentsMargins(10, 5, 10, 5);
    // Each name given to bottom_button below must be a key of this table, since the size is looked
    // up with at().
    const SpecialButtonSizes sizes = _get_special_button_sizes();
    const auto bottom_button = [&](const QString& label, const QString& size_name, const QString& style) {
        QPushButton* button = make_key(label, style, sizes.at(size_name));
        special_layout->addWidget(button);
        return button;
    };
    switch_btn = bottom_button(QStringLiteral("Spéciaux"), QStringLiteral("switch"), _get_special_button_style());
    on_click(switch_btn, this, [this] { toggle_specials(); });
    backspace_btn = bottom_button(QStringLiteral("←"), QStringLiteral("backspace"), _get_backspace_style());
    on_click(backspace_btn, this, [this] { backspace(); });
    on_click(bottom_button(QStringLiteral("Espace"), QStringLiteral("space"), button_style), this,
        [this] { add_text(QStringLiteral(" ")); });
    on_click(bottom_button(QStringLiteral("Annuler"), QStringLiteral("cancel"), _get_cancel_style()), this,
        [this] { reject(); });
    on_click(bottom_button(QStringLiteral("Valider"), QStringLiteral("validate"), _get_validate_style()), this,
        [this] { accept(); });

    // Stretches on both sides here, and above and below in the outer layout, centre the frame;
    // where the frame is as large as the screen they shrink to nothing.
    auto* center_layout = new QHBoxLayout();
    center_layout->addStretch();
    center_layout->addWidget(keyboard_frame);
    center_layout->addStretch();
    fullscreen_layout->addStretch();
    fullscreen_layout->addLayout(center_layout);
    fullscreen_layout->addStretch();
}

QPushButton* VirtualKeyboardForm::make_key(const QString& label, const QString& style, const QSize& size)
{
    // The dialog is the parent until the button joins a layout; the layout then moves it under the
    // keyboard frame. So the button has an owner throughout. The label must arrive with any "&"
    // already doubled.
    auto* button = new QPushButton(label, this);
    button->setFont(font);
    button->setFixedSize(size);
    button->setStyleSheet(style);
    return button;
}

// Rebuilds the character rows from show_specials and is_qwerty, first for init_ui and then for
// each toggle. The old buttons go before the new ones are added.
void VirtualKeyboardForm::refresh_keys()
{
    clear_layout(keys_layout);
    const QSize key_size = _get_button_size();

    QList<QStringList> rows;
    if (show_specials) {
        for (qsizetype start = 0; start < specials.size(); start += SPECIALS_PER_ROW) {
            // mid() stops at the end of the list, so the last slice, from 30, holds the three
            // characters left.
            rows << specials.mid(start, SPECIALS_PER_ROW);
        }
    } else {
        rows << numbers;
        // The digits were added as one row; this adds a list of three rows, which makes four.
        rows << (is_qwerty ? letters_rows_qwerty : letters_rows_azerty);
    }
    for (const QStringList& row : rows) {
        auto* row_layout = new QHBoxLayout();
        // Attached before the buttons are added, so that each of them finds its new parent through
        // the layout at once.
        keys_layout->addLayout(row_layout);
        // With the stretch after the keys, centres rows shorter than the others, such as the six
        // letters "W" to "N".
        row_layout->addStretch();
        for (const QString& key : row) {
            // A lone "&" would be taken for a shortcut mark and show nothing: "&&" shows it.
            QPushButton* button
                = make_key(QString(key).replace(QLatin1Char('&'), QStringLiteral("&&")), button_style, key_size);
            row_layout->addWidget(button);
            // Captures the plain key, not the button's label, so pressing "&&" adds a single "&".
            on_click(button, this, [this, key] { add_text(key); });
        }
        row_layout->addStretch();
    }
}

// Empties a layout at any depth. Items are taken from the front until none is left, because
// removing one shifts the others.
void VirtualKeyboardForm::clear_layout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deferred: the widget may be the one whose click asked for the rebuild.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clear_layout(nested);
        }
        // For a widget this frees just the layout's item, not the widget; for a nested layout the
        // item is the layout itself, which the call above has emptied.
        delete item;
    }
}

void VirtualKeyboardForm::add_text(const QString& text)
{
    // Text goes to the end wherever the cursor stands in the display.
    display->setText(display->text() + text);
}

void VirtualKeyboardForm::backspace()
{
    display->setText(without_last_character(display->text()));
}

void VirtualKeyboardForm::toggle_specials()
{
    // Flipped first, because both the label and the rebuilt rows depend on it. The label names the
    // view the next press will show: "Lettres" while the special characters are on show.
    show_specials = !show_specials;
    switch_btn->setText(show_specials ? QStringLiteral("Lettres") : QStringLiteral("Spéciaux"));
    refresh_keys();
}

// Writes the text back before closing, so the target already holds it when exec() returns. Its
// change listeners run inside this call; if one throws during a press of "Valider", on_click logs
// it and the dialog stays open.
void VirtualKeyboardForm::accept()
{
    if (auto* line_edit = qobject_cast<QLineEdit*>(target_widget.data())) {
        line_edit->setText(display->text());
    } else if (auto* text_edit = qobject_cast<QTextEdit*>(target_widget.data())) {
        text_edit->setPlainText(display->text());
    }
    QDialog::accept();
}

void VirtualKeyboardForm::reject()
{
    QDialog::reject();
}

VirtualKeyboardForm::FontConfig VirtualKeyboardForm::_get_font_config() const
{
    if (const ThemeValue* form = form_entry()) {
        const ThemeValue font_map = sub_map(*form, QStringLiteral("font"));
        const ThemeValue size = value_or(font_map, QStringLiteral("size"), "16px");
        // A large screen takes size-screen-1920, else size, else 16px; other screens start at
        // size.
        const ThemeValue chosen = is_large_screen ? value_or(font_map, QStringLiteral("size-screen-1920"), size) : size;
        FontConfig config;
        config.family = to_text(value_or(font_map, QStringLiteral("family"), "Arial"));
        config.size = px_number(chosen);
        if (font_map.contains(QStringLiteral("weight"))) {
            config.weight = font_map[QStringLiteral("weight")];
        }
        return config;
    }
    // Without a form entry, the family and weight are fixed and the virtual_keyboard entry gives
    // the size alone. Here a large screen without font-size-screen-1920 gets 16, not the entry's
    // font-size.
    FontConfig config { QStringLiteral("Arial"), 16, std::nullopt };
    if (const ThemeValue* keyboard = keyboard_entry()) {
        const QString key = is_large_screen ? QStringLiteral("font-size-screen-1920") : QStringLiteral("font-size");
        config.size = px_number(value_or(*keyboard, key, "16px"));
    }
    return config;
}

// Empty both when there is no form entry and when it has no "display" map; _get_display_style and
// the display's height then use their defaults.
ThemeValue::Map VirtualKeyboardForm::_get_display_config() const
{
    const ThemeValue* form = form_entry();
    return form != nullptr ? sub_map(*form, QStringLiteral("display")).map() : ThemeValue::Map();
}

QString VirtualKeyboardForm::_get_display_style() const
{
    const ThemeValue config(_get_display_config());
    StyleDeclarations declarations = {
        { QStringLiteral("background-color"), text_or(config, QStringLiteral("background-color"), "#ffffff") },
        { QStringLiteral("border"), text_or(config, QStringLiteral("border"), "1px solid #cccccc") },
        { QStringLiteral("border-radius"), text_or(config, QStringLiteral("border-radius"), "4px") },
        { QStringLiteral("color"), text_or(config, QStringLiteral("color"), "#000000") },
        { QStringLiteral("padding"), QStringLiteral("8px") },
    };
    // Only a configured display sets a font size; the built-in one keeps the display's own font.
    if (!config.map().empty()) {
        declarations << std::pair(QStringLiteral("font-size"), text_or(config, QStringLiteral("font-size"), "16px"));
    }
    return style_rule(QStringLiteral("QLineEdit"), declarations);
}

// Needs a form entry: form_entry() is dereferenced unchecked, so callers test it first. A missing
// "buttons" map or kind gives the defaults.
QString VirtualKeyboardForm::themed_button_style(const QString& kind) const
{
    const ButtonDefaults& defaults = button_defaults().at(kind);
    const ThemeValue config = sub_map(sub_map(*form_entry(), QStringLiteral("buttons")), kind);
    StyleDeclarations declarations;
    const auto declare = [&](const char* name, const char* fallback) {
        // An empty default drops the declaration even when the theme has the key: a "margin" under
        // "backspace" is not read.
        if (*fallback != '\0') {
            const QString key = QString::fromUtf8(name);
            declarations << std::pair(key, text_or(config, key, fallback));
        }
    };
    declare("background-color", defaults.background_color);
    declare("border", defaults.border);
    declare("border-radius", defaults.border_radius);
    declare("color", defaults.color);
    declare("margin", defaults.margin);
    declare("padding", defaults.padding);
    QString text = style_rule(QStringLiteral("QPushButton"), declarations);
    // One key, hover-background, serves both states; only the defaults differ.
    const QString state_key = QStringLiteral("hover-background");
    if (*defaults.hover != '\0') {
        text += background_rule(QStringLiteral("QPushButton:hover"), text_or(config, state_key, defaults.hover));
    }
    // Written after the hover rule because a button pressed with the pointer over it matches both,
    // and the later one wins. Without hover-background, a normal key goes from #f0f0f0 to #e0e0e0.
    if (*defaults.pressed != '\0') {
        text += background_rule(QStringLiteral("QPushButton:pressed"), text_or(config, state_key, defaults.pressed));
    }
    return text;
}

QString VirtualKeyboardForm::_get_button_style() const
{
    if (form_entry() != nullptr) {
        return themed_button_style(QStringLiteral("normal"));
    }
    StyleDeclarations declarations;
    const ThemeValue* keyboard = keyboard_entry();
    const ThemeValue none;
    // An absent entry is read as an empty one, so each text_or below gives its default and needs
    // no test for null.
    const ThemeValue& entry = keyboard != nullptr ? *keyboard : none;
    declarations << std::pair(
        QStringLiteral("background-color"), text_or(entry, QStringLiteral("background-color"), "#ffffff"));
    // The keyboard entry's own border is not read.
    declarations << std::pair(QStringLiteral("border"), QStringLiteral("2px solid #cccccc"));
    declarations << std::pair(QStringLiteral("border-radius"), text_or(entry, QStringLiteral("border-radius"), "8px"));
    declarations << std::pair(QStringLiteral("color"), text_or(entry, QStringLiteral("color"), "#333333"));
    // Margin and padding are written only beside a virtual_keyboard entry; the purely built-in
    // style has neither.
    if (keyboard != nullptr) {
        declarations << std::pair(QStringLiteral("margin"), text_or(entry, QStringLiteral("margin"), "2px"));
        declarations << std::pair(QStringLiteral("padding"), text_or(entry, QStringLiteral("padding"), "10px"));
    }
    return style_rule(QStringLiteral("QPushButton"), declarations)
        + background_rule(QStringLiteral("QPushButton:pressed"), QStringLiteral("#e0e0e0"));
}

QString VirtualKeyboardForm::_get_special_button_style() const
{
    // Without a form entry the switch button looks like an ordinary key.
    return form_entry() != nullptr ? themed_button_style(QStringLiteral("special")) : _get_button_style();
}

QString VirtualKeyboardForm::_get_backspace_style() const
{
    return form_entry() != nullptr ? themed_button_style(QStringLiteral("backspace"))
                                   : builtin_red_or_green_style("#ff9999", "2px solid #cc7777", "#cc7777");
}

QString VirtualKeyboardForm::_get_cancel_style() const
{
    return form_entry() != nullptr ? themed_button_style(QStringLiteral("cancel"))
                                   : builtin_red_or_green_style("#ff9999", "2px solid #cc7777", "");
}

QString VirtualKeyboardForm::_get_validate_style() const
{
    return form_entry() != nullptr ? themed_button_style(QStringLiteral("validate"))
                                   : builtin_red_or_green_style("#99ff99", "2px solid #77cc77", "");
}

// Size of a character key, read from the virtual_keyboard entry even when a form entry supplies
// the styles. Only the height follows the screen class: the default 70 gives 56 on Small and 84 on
// Large, while the width stays 80.
QSize VirtualKeyboardForm::_get_button_size() const
{
    qint64 width = 80;
    qint64 height = 70;
    if (const ThemeValue* keyboard = keyboard_entry()) {
        width = value_or(*keyboard, QStringLiteral("button-width"), 80).integer();
        height = value_or(*keyboard, QStringLiteral("button-height"), 70).integer();
    }
    // Scaled in floating point and cut toward zero, as the original did: 47 gives 37 on a small screen.
    switch (screen_class(screen_resolution)) {
    case ScreenClass::Small:
        height = static_cast<qint64>(static_cast<double>(height) * 0.8);
        break;
    case ScreenClass::Large:
        height = static_cast<qint64>(static_cast<double>(height) * 1.2);
        break;
    case ScreenClass::Medium:
        break;
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// Sizes of the five bottom buttons, chosen so that the row fits the frame. On Large the widths add
// up to 970; four gaps of 8 and side margins of 10 make 1022, within the 1060 pixels between the
// frame's margins. Check that sum when changing a width.
VirtualKeyboardForm::SpecialButtonSizes VirtualKeyboardForm::_get_special_button_sizes() const
{
    switch (screen_class(screen_resolution)) {
    case ScreenClass::Small:
        return { { "switch", { 140, 54 } }, { "backspace", { 90, 54 } }, { "space", { 280, 54 } },
            { "cancel", { 120, 54 } }, { "validate", { 120, 54 } } };
    case ScreenClass::Large:
        return { { "switch", { 180, 78 } }, { "backspace", { 120, 78 } }, { "space", { 350, 78 } },
            { "cancel", { 160, 78 } }, { "validate", { 160, 78 } } };
    case ScreenClass::Medium:
        break;
    }
    return { { "switch", { 160, 60 } }, { "backspace", { 100, 60 } }, { "space", { 320, 60 } },
        { "cancel", { 140, 60 } }, { "validate", { 140, 60 } } };
}

// Blocks until the dialog closes and returns its result, accepted or rejected. Other handlers may
// run during exec() and the processEvents() calls, so callers must expect their own widgets to
// change or go meanwhile.
int open_keyboard_form(QWidget* target_widget, const ThemeValue* theme, const AppState* app_state)
{
    QCoreApplication::processEvents();
    auto* dialog = new VirtualKeyboardForm(target_widget, theme, app_state);
    QCoreApplication::processEvents();
    const int result = dialog->exec();
    QCoreApplication::processEvents();
    // The dialog has no parent, so nothing else would delete it. Deferring the deletion lets
    // handlers still under way in it finish first.
    dialog->deleteLater();
    QCoreApplication::processEvents();
    return result;
}

} // namespace kelta
