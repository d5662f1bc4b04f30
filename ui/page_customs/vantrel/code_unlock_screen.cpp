/*
 * Runs the page that takes a locked kiosk back to Home. Widgets are created once by build(), while
 * refresh_ui() draws a new challenge for each showing and puts it in the assistance line. The
 * typed answer goes through validate_code(), which first checks its form and then passes it with
 * sav_code to try_unlock(), so the challenge on screen and the one checked are the same field.
 * Each validation starts a timer that brings the page back to rest. The sizes come in pairs, small
 * and large, chosen by is_large_screen, which must be known before any widget is made.
 */
#include "ui/page_customs/vantrel/code_unlock_screen.h"

#include "src/config/settings.h"
#include "src/services/security/locking_service.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/text_room.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "ui/theme/theme_value.h"
#include "utils/get_dimension.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace kelta::vantrel
{
namespace
{

const QString SECTION = QStringLiteral("code_unlock_screen");
// A fixed text that does not go through the translator. It is shown in three cases: an entry that
// is not all digits, a refused code and a check that could not be made.
const QString INVALID_CODE = QStringLiteral("Le code saisie est invalide");

QFont bold_font(int point_size)
{
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPointSize(point_size);
    return font;
}

// The answer is read as a whole number written in decimal digits only, at least one.
bool digits_only(const QString& typed)
{
    // Kept static so that the pattern is compiled once. Being anchored, it must cover the whole
    // text: "007" passes, while "12a", " 12" and an empty field do not.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return digits.match(typed).hasMatch();
}

} // namespace

Code_unlock_screen::Code_unlock_screen(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

// Defined here because the header only declares LockingService, and the unique_ptr needs the
// complete type to destroy it.
Code_unlock_screen::~Code_unlock_screen() = default;

// The order matters: init_ui() reads the company, the translator and is_large_screen, and its last
// step connects the page, so all the setup comes before it.
void Code_unlock_screen::build()
{
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    set_up_unlock_page(*this);
    screen_resolution = settings::screen_res_number(QStringLiteral("1280"));
    // The limit itself counts as small: a value of 1280, also the default, gives the small sizes,
    // and 1920 gives the large ones.
    is_large_screen = screen_resolution > 1280;
    init_ui();
}

void Code_unlock_screen::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& unlock_screen = theme[QStringLiteral("unlock_screen")];
    const ThemeValue& back_theme = unlock_screen[QStringLiteral("back_btn")];
    const int spacing = get_dimension(5, 8, is_large_screen);
    // Picks the small or the large figure of a pair, so dimension(64, 96) is 64 on a small screen
    // and 96 on a large one. The large figure is often one and a half times the small one, but not
    // in every pair.
    const auto dimension = [this](int small, int large) { return get_dimension(small, large, is_large_screen); };

    // The layout is the page's from the start and every widget has its parent at once, so that a failure part-way
    // (a theme key) leaves nothing behind.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);

    header = new Header(theme, company, args().navigate_to, args().app_state);
    header->setParent(this);
    // The logo button leads to Home, so it is disabled here: otherwise a press on it would leave
    // the locked page without a code.
    header->logo_button->setEnabled(false);
    layout->addWidget(header);

    auto* spacer_widget = new QWidget(this);
    spacer_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    spacer_widget->setMaximumHeight(dimension(64, 96));
    layout->addWidget(spacer_widget);

    auto* code_validation_container = new QFrame(this);
    code_validation_container->setMinimumWidth(dimension(1024, 1536));
    auto* code_validation_layout = new QVBoxLayout(code_validation_container);
    code_validation_layout->setSpacing(spacing);
    layout->addWidget(code_validation_container);

    auto* main_container = new QVBoxLayout();
    code_validation_layout->addLayout(main_container);
    main_container->setSpacing(spacing);
    main_container->setContentsMargins(0, 0, 0, 0);

    auto* top_container = new QHBoxLayout();
    main_container->addLayout(top_container);
    top_container->setAlignment(Qt::AlignCenter);
    top_container->setContentsMargins(0, 0, 0, 0);
    back_btn = new QPushButton(translator->tr(QStringLiteral("back_btn")), code_validation_container);
    // The font, the style and the height are all set before the padding is fitted, since together
    // they decide how much room the label has. In a 40-pixel button the written padding alone
    // takes 2 * 10 pixels and leaves 20, less the border.
    back_btn->setFont(bold_font(dimension(16, 24)));
    back_btn->setStyleSheet(QStringLiteral("background:") + to_text(back_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(back_theme[QStringLiteral("color")])
        + QStringLiteral(";margin-left:10px;border:") + to_text(back_theme[QStringLiteral("border")])
        + QStringLiteral(";padding:10px;"));
    back_btn->setFixedHeight(dimension(40, 60));
    // The written 10-pixel padding and the border leave a 40-pixel button's 16-point label too little room.
    fit_padding_to_text(back_btn);
    back_btn->setMinimumWidth(dimension(150, 225));
    back_btn->setMaximumWidth(dimension(200, 300));
    back_btn->setCursor(Qt::PointingHandCursor);
    top_container->addWidget(back_btn);
    const int gap = dimension(10, 15);
    top_container->addSpacerItem(new QSpacerItem(gap, gap, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // Only a first text: refresh_ui() draws the challenge and writes this line again at each
    // showing.
    assistance_message = new QLabel(assistance_text(), code_validation_container);
    assistance_message->setAlignment(Qt::AlignCenter);
    assistance_message->setStyleSheet(QStringLiteral("color:")
        + to_text(unlock_screen[QStringLiteral("sav_message")][QStringLiteral("color")]) + QLatin1Char(';'));
    assistance_message->setFixedHeight(dimension(50, 75));
    assistance_message->setFont(bold_font(dimension(20, 30)));
    top_container->addWidget(assistance_message);

    auto* center_layout = new QHBoxLayout();
    main_container->addLayout(center_layout);
    center_layout->setAlignment(Qt::AlignCenter);
    input_container = new QFrame(code_validation_container);
    input_container->setMaximumWidth(dimension(900, 1350));
    input_container->setFixedHeight(dimension(60, 90));
    input_container->setStyleSheet(frame_style(QStringLiteral("#FFD400")));
    center_layout->addWidget(input_container);
    auto* input_layout = new QHBoxLayout(input_container);
    input_layout->setContentsMargins(10, 0, 0, 0);
    input_layout->setSpacing(10);

    const QFont code_input_font = bold_font(dimension(24, 42));
    code_input = new QLineEdit(input_container);
    code_input->setFixedHeight(50);
    code_input->setStyleSheet(
        QStringLiteral("border:none; color:#000; margin-left:64px; margin-right:64px; text-align:center"));
    code_input->setAlignment(Qt::AlignCenter);
    code_input->setFont(code_input_font);
    input_layout->addWidget(code_input);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_container);
    // Inside the frame's 3-pixel border: the written large height, 90, is the frame's own and would cut the button.
    validate_button->setFixedHeight(dimension(50, 90 - 2 * 3));
    validate_button->setMinimumWidth(dimension(250, 375));
    // Disabled, with a fixed grey style, until enable_validate_button() applies one from
    // validate_style(), whose radius comes from the theme.
    validate_button->setEnabled(false);
    validate_button->setStyleSheet(
        QStringLiteral("QPushButton {background-color: lightGrey;color: #FFF;border: 2px "
                       "solid lightGrey;border-radius: 25px;padding: 5px;min-width: 250px;}"));
    validate_button->setFont(code_input_font);
    validate_button->setCursor(Qt::PointingHandCursor);
    input_layout->addWidget(validate_button);

    error_label = new QLabel(code_validation_container);
    error_label->setStyleSheet(QStringLiteral("color:red;"));
    error_label->setFont(bold_font(dimension(16, 24)));
    error_label->setAlignment(Qt::AlignCenter);
    main_container->addWidget(error_label);

    // Created after code_input because the keyboard is given that field to type into.
    virtual_keyboard = add_unlock_keyboard(*code_validation_layout, code_validation_container, code_input,
        *args().app_state, theme[QStringLiteral("global")], is_large_screen);

    // Comes last, once all the widgets of the page exist.
    connect_unlock_page(*this);
}

QString Code_unlock_screen::generate_sav_code() const
{
    return LockingService::generate_nonce();
}

// Reads sav_code at the moment of the call, so the label has to be set again whenever the
// challenge changes.
QString Code_unlock_screen::assistance_text() const
{
    return assistance_markup(
        translator->tr(QStringLiteral("assistance_message")), sav_code, get_dimension(32, 48, is_large_screen));
}

// Only the border colour varies; the radius and the background come from the theme each time.
// Because the result is a complete style, setting it replaces the earlier colour instead of adding
// to it.
QString Code_unlock_screen::frame_style(const QString& colour) const
{
    const ThemeValue& code_theme = page_theme()[QStringLiteral("unlock_screen")][QStringLiteral("code_input")];
    return QStringLiteral("border: 3px solid ") + colour + QStringLiteral(";border-radius: ")
        + to_text(code_theme[QStringLiteral("border-radius")]) + QStringLiteral(";background: ")
        + to_text(code_theme[QStringLiteral("background")]) + QLatin1Char(';');
}

QString Code_unlock_screen::validate_style(bool enabled) const
{
    const ThemeValue& button = page_theme()[QStringLiteral("unlock_screen")][QStringLiteral("validate_button")];
    // This shared tail also holds the closing brace of the rule, so both branches below must open
    // "QPushButton {" and leave it open.
    const QString radius = QStringLiteral("border-radius: ") + to_text(button[QStringLiteral("border-radius")])
        + QStringLiteral(";padding: 5px;min-width: 250px;}");
    if (!enabled) {
        return QStringLiteral("QPushButton {background: lightGrey;color: #FFF;border: 2px solid lightGrey;") + radius;
    }
    return QStringLiteral("QPushButton {background-color: ") + to_text(button[QStringLiteral("background")])
        + QStringLiteral(";color: ") + to_text(button[QStringLiteral("color")]) + QStringLiteral(";border: ")
        + to_text(button[QStringLiteral("border")]) + QLatin1Char(';') + radius;
}

// The language may have changed and an older challenge may still be held, so the translator and
// sav_code are renewed before any text is written. Drawing the challenge after assistance_text()
// would show the support team a code other than the one validate_code() checks.
void Code_unlock_screen::refresh_ui()
{
    AppState& state = *args().app_state;
    const std::shared_ptr<Translator> global = begin_unlock_showing(state, *code_input, translator);
    sav_code = generate_sav_code();

    // On a small screen this raises the field and the button from the 24 points of init_ui() to
    // 28; on a large one both places give 42.
    const QFont code_input_font = bold_font(get_dimension(28, 42, is_large_screen));
    code_input->setFont(code_input_font);
    // The font and height repeat the values of init_ui(), so the padding fitted there still suits
    // the button. Changing them in one place only would undo that fit.
    back_btn->setFont(bold_font(get_dimension(16, 24, is_large_screen)));
    back_btn->setFixedHeight(get_dimension(40, 60, is_large_screen));
    back_btn->setMinimumWidth(get_dimension(150, 225, is_large_screen));
    back_btn->setMaximumWidth(get_dimension(200, 300, is_large_screen));
    // The application font's size, in bold.
    QFont assistance_message_font;
    assistance_message_font.setWeight(QFont::Bold);
    assistance_message->setFont(assistance_message_font);
    assistance_message->setText(assistance_text());
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    validate_button->setFont(code_input_font);
    header->btn_help->setText(global->tr(QStringLiteral("help_button")));
    // The language is set before addKeys(), so that the keys are made for the current one.
    virtual_keyboard->language = state.language();
    virtual_keyboard->addKeys();
}

void Code_unlock_screen::validate_code()
{
    // Started before any check, so that every way out of the method, including the early returns,
    // is followed by the reset 2 seconds later.
    timer_to_reset_input_and_label_error->start(RESET_DELAY_MS);
    const QString typed = code_input->text();
    // An entry with anything but digits stops here and never reaches try_unlock(); the frame keeps
    // its colour and only the message appears. This check also has to stay ahead of the
    // dereference of unlock_answer(typed) below.
    if (!digits_only(typed)) {
        error_label->setText(INVALID_CODE);
        return;
    }
    // Compared with the six-digit answer as text: an answer typed without its leading zeros still matches.
    const std::optional<bool> unlocked
        = try_unlock(page_name(), *lockingService, sav_code, *unlock_answer(typed), *args().app_state);
    // There are three outcomes: true goes to Home, false shows the message and turns the frame
    // red, and no value shows the message alone. value_or(false) keeps a check that could not be
    // made from ever counting as an unlock.
    if (unlocked.value_or(false)) {
        navigate_to(QStringLiteral("Home"));
        return;
    }
    error_label->setText(INVALID_CODE);
    // A check that could not be made (logged) is no refusal: the frame stays as it is.
    if (unlocked) {
        input_container->setStyleSheet(frame_style(QStringLiteral("red")));
    }
}

// The button's look and its enabled state are decided together: the callback gives the style that
// matches the state chosen from the length of the field.
void Code_unlock_screen::enable_validate_button()
{
    enable_when_long_enough(page_name(), code_min_length, *code_input, *validate_button,
        [this](bool enabled) { return validate_style(enabled); });
}

void Code_unlock_screen::total_reset_input_code_and_label_error()
{
    // Copied before the clearing starts, because the callback hands this same style back for the
    // field. The field thus keeps its look, and only the frame changes colour. The lambda holds
    // the copy by reference, so it is valid only during this call.
    const QString input_style = code_input->styleSheet();
    clear_unlock_attempt(
        page_name(), *error_label, *code_input, *timer_to_reset_input_and_label_error, [&] { return input_style; });
    // Undoes the red of a refused code; after the other outcomes it sets the same resting colour
    // again. The challenge is not touched, so the support team's answer can be typed once more.
    input_container->setStyleSheet(frame_style(QStringLiteral("#FFD400")));
}

} // namespace kelta::vantrel
