/*
 * Runs a challenge and answer exchange that ends a lock. build() prepares the service, the timer
 * and the length setting, then creates the widgets and connects them; refresh_ui() must follow
 * before the page is of use, because that is where the challenge is drawn. A click on the validate
 * button turns the typed text into the canonical answer, has the locking service check it against
 * sav_code, and either navigates to "Home" or shows one message. The same click starts the timer
 * whose slot empties the field. The free functions take widgets and styles as arguments and hold
 * no page state.
 */
#include "ui/page_templates/code_unlock_screen.h"

#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/services/security/locking_service.h"
#include "ui/app_state.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"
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

namespace kelta
{
namespace
{

const QString SECTION = QStringLiteral("code_unlock_screen");
// Serves both for text that is no integer and for a refused or failed check, so the user sees no
// difference between them.
const QString INVALID_CODE = QStringLiteral("Le code saisie est invalide");
constexpr int CODE_DIGITS = 6;

// The family is left to the application's default font; only weight and size are set.
QFont bold_font(int point_size)
{
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPointSize(point_size);
    return font;
}

} // namespace

// Works on the text and never converts it to a number, so a long answer cannot overflow. For
// example " 1_234 " is trimmed, loses its underscore and is padded to "001234"; "+7" gives
// "000007", and "12a" or an empty field gives none.
std::optional<QString> unlock_answer(const QString& typed)
{
    // Built once, on the first call. The anchored pattern must cover the whole text, and an
    // underscore is accepted only between two digits: "1_2" matches, while "_12", "12_" and "1__2"
    // do not.
    static const QRegularExpression integer(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9](?:_?[0-9])*)")));
    const QRegularExpressionMatch match = integer.match(typed.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString digits = match.captured(2).remove(QLatin1Char('_'));
    // One digit is always left, so "000" becomes "0" and the comparison with "0" below recognises
    // every spelling of zero.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) {
        digits.remove(0, 1);
    }
    // Zeros go between the sign and the digits; the sign counts in the width.
    if (match.captured(1) == QStringLiteral("-") && digits != QStringLiteral("0")) {
        // The digits get one place less than the full width: "-42" becomes "-00042", six
        // characters in all. "-0" does not come here and ends as "000000".
        return QStringLiteral("-") + digits.rightJustified(CODE_DIGITS - 1, QLatin1Char('0'));
    }
    // rightJustified() only pads here and does not cut, so "1234567" stays seven digits long. A
    // plus sign has been dropped by this point.
    return digits.rightJustified(CODE_DIGITS, QLatin1Char('0'));
}

// Counts the raw text, before any trimming: blanks, a sign and underscores all count towards the
// minimum. The setting is converted on each call, so a bad value shows up when the field changes
// and not when the page is built.
bool long_enough_to_unlock(const std::optional<QString>& min_length, const QString& typed)
{
    if (!min_length) {
        throw EnvironmentError(QStringLiteral("MIN_CODE_LENGTH is not set"));
    }
    return typed.size() >= settings::integer_of("MIN_CODE_LENGTH", *min_length);
}

// The result has three states: true for accepted, false for refused, none when the check itself
// failed. The verdict leaves the guarded call through a captured local, because at_slot_edge()
// only reports whether the body ran to its end.
std::optional<bool> try_unlock(const QString& page, const LockingService& service, const QString& challenge,
    const QString& answer, AppState& app_state)
{
    bool unlocked = false;
    const bool checked = at_slot_edge(
        page, page + QStringLiteral(".validate_code"), [&] { unlocked = service.unlock(challenge, answer); });
    // Placed outside the guarded call so that it also runs after a check that threw.
    app_state.notify_lock_changed();
    return checked ? std::optional<bool>(unlocked) : std::nullopt;
}

std::shared_ptr<Translator> begin_unlock_showing(
    AppState& state, QLineEdit& input, std::shared_ptr<Translator>& translator)
{
    // A text that differs from the current one emits textChanged, which on a connected page runs
    // the length check again and brings the validate button into line.
    input.setText(state.code_unlock_validation());
    // Replaces the caller's own pointer, so the caller must translate its labels after this call
    // to get the chosen language.
    translator = state.get_translator(SECTION);
    return state.get_translator(QStringLiteral("global"));
}

// The style is passed as a function so that it is looked up inside the guarded body, where a
// failing theme lookup is caught as well.
void enable_when_long_enough(const QString& page, const std::optional<QString>& min_length, const QLineEdit& input,
    QPushButton& button, const std::function<QString(bool enabled)>& style)
{
    at_slot_edge(page, page + QStringLiteral(".enable_validate_button"), [&] {
        // Evaluated before the button is touched: if the setting is unset or no whole number, the
        // exception leaves the button in its previous state.
        const bool long_enough = long_enough_to_unlock(min_length, input.text());
        button.setEnabled(long_enough);
        button.setStyleSheet(style(long_enough));
    });
}

void clear_unlock_attempt(const QString& page, QLabel& error_label, QLineEdit& input, QTimer& timer,
    const std::function<QString()>& input_style)
{
    error_label.clear();
    // Emptying a filled field emits textChanged, so the validate button is gated again without a
    // direct call from here.
    input.clear();
    // Only the style lookup is guarded; a failure there must not keep the timer from being stopped
    // below.
    at_slot_edge(page, page + QStringLiteral(".total_reset_input_code_and_label_error"),
        [&] { input.setStyleSheet(input_style()); });
    // The timer is not single-shot, so without this it would fire again after each interval and
    // wipe whatever the user was typing next.
    timer.stop();
}

// Relies on QLabel detecting rich text by itself. The gap before the code uses non-breaking spaces
// because rich text collapses a run of ordinary ones.
QString assistance_markup(const QString& lead_in, const QString& challenge, int code_px)
{
    return lead_in + QStringLiteral(": <strong style='font-size:") + QString::number(code_px)
        + QStringLiteral("px;'>&nbsp;&nbsp;") + challenge + QStringLiteral(" </strong>");
}

QString unlock_input_style(const ThemeValue& theme)
{
    const ThemeValue& code_theme = theme[QStringLiteral("unlock_screen")][QStringLiteral("code_input")];
    return QStringLiteral("border:") + to_text(code_theme[QStringLiteral("border")]) + QStringLiteral(";color:")
        + to_text(code_theme[QStringLiteral("color")]) + QStringLiteral(";padding:8px;");
}

// In the disabled state only the text colour comes from the theme; the grey background and border
// are fixed, and the theme's own are not read.
QString unlock_validate_style(const ThemeValue& theme, bool enabled)
{
    const ThemeValue& button = theme[QStringLiteral("code_basic_validation")][QStringLiteral("validate_button")];
    if (!enabled) {
        return QStringLiteral("background:lightGrey;color:") + to_text(button[QStringLiteral("color")])
            + QStringLiteral(";border:2px solid lightGrey;");
    }
    return QStringLiteral("background:") + to_text(button[QStringLiteral("background")]) + QStringLiteral(";color:")
        + to_text(button[QStringLiteral("color")]) + QStringLiteral(";border:")
        + to_text(button[QStringLiteral("border")]) + QLatin1Char(';');
}

// The container is added with stretch 1, which gives it the height left over by items without
// stretch. The returned pointer is for access only: the widget tree owns the keyboard.
VirtualKeyboard* add_unlock_keyboard(QBoxLayout& layout, QWidget* parent, QLineEdit* input, const AppState& app_state,
    const ThemeValue& global, bool is_large_screen)
{
    auto* keyboard_container = new QWidget(parent);
    keyboard_container->setMinimumWidth(get_dimension(800, 1200, is_large_screen));
    keyboard_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* keyboard_layout = new QVBoxLayout(keyboard_container);
    keyboard_layout->setContentsMargins(0, 0, 0, 0);
    layout.addWidget(keyboard_container, 1);
    // Created without a parent; adding it to the container's layout on the next line makes the
    // container its owner.
    auto* keyboard = new VirtualKeyboard(input, app_state, global);
    keyboard_layout->addWidget(keyboard);
    keyboard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return keyboard;
}

// Creates no widgets: the pointers stay null until build(), so refresh_ui() and the slots must not
// run before it.
Code_unlock_screen::Code_unlock_screen(PageArgs args, PageServices services)
    : FramePage(std::move(args), std::move(services))
{
}

Code_unlock_screen::~Code_unlock_screen() = default;

void Code_unlock_screen::build()
{
    // Has to come first: init_ui() reads the translator, company and is_large_screen that this
    // call sets.
    take_frame(SECTION);
    set_up_unlock_page(*this);
    init_ui();
}

void Code_unlock_screen::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& unlock_screen = theme[QStringLiteral("unlock_screen")];
    const ThemeValue& back_theme = theme[QStringLiteral("code_algo_validation")][QStringLiteral("back_btn")];
    const ThemeValue& code_theme = unlock_screen[QStringLiteral("code_input")];
    const int spacing = get_dimension(5, 8, is_large_screen);

    // The layout is the page's from the start and every widget has its parent at once, so that a failure part-way
    // leaves nothing behind.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    layout->addWidget(header);
    // A disabled button emits no clicks, so the logo leads nowhere from this page.
    header->logoButton->setEnabled(false);

    auto* spacer_widget = new QWidget(this);
    spacer_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    spacer_widget->setMaximumHeight(get_dimension(64, 96, is_large_screen));
    layout->addWidget(spacer_widget);

    auto* code_validation_container = new QFrame(this);
    // A rule without a selector also reaches the child widgets, so the labels and the field, whose
    // own sheets name no background, take this one.
    code_validation_container->setStyleSheet(QStringLiteral("background:")
        + to_text(unlock_screen[QStringLiteral("validation_container")][QStringLiteral("background")])
        + QLatin1Char(';'));
    code_validation_container->setMinimumWidth(get_dimension(1024, 1536, is_large_screen));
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
    back_btn->setFont(bold_font(get_dimension(16, 24, is_large_screen)));
    back_btn->setFixedHeight(get_dimension(40, 60, is_large_screen));
    back_btn->setMinimumWidth(get_dimension(150, 225, is_large_screen));
    back_btn->setMaximumWidth(get_dimension(200, 300, is_large_screen));
    back_btn->setStyleSheet(QStringLiteral("background:") + to_text(back_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(back_theme[QStringLiteral("color")])
        + QStringLiteral(";margin-left:10px;padding:10px;"));
    back_btn->setCursor(Qt::PointingHandCursor);
    top_container->addWidget(back_btn);
    const int gap = get_dimension(10, 15, is_large_screen);
    top_container->addSpacerItem(new QSpacerItem(gap, gap, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // sav_code is still empty during build(), so the line holds no code until refresh_ui() sets it
    // again.
    assistance_message = new QLabel(assistance_text(), code_validation_container);
    assistance_message->setFont(bold_font(get_dimension(20, 30, is_large_screen)));
    assistance_message->setFixedHeight(get_dimension(50, 75, is_large_screen));
    assistance_message->setStyleSheet(QStringLiteral("color:")
        + to_text(unlock_screen[QStringLiteral("sav_message")][QStringLiteral("color")]) + QLatin1Char(';'));
    assistance_message->setAlignment(Qt::AlignCenter);
    top_container->addWidget(assistance_message);

    auto* input_container = new QHBoxLayout();
    main_container->addLayout(input_container);
    input_container->setAlignment(Qt::AlignCenter);
    input_container->setContentsMargins(0, gap, 0, gap);
    const QFont code_input_font = bold_font(get_dimension(28, 42, is_large_screen));
    code_input = new QLineEdit(code_validation_container);
    code_input->setFont(code_input_font);
    code_input->setFixedHeight(get_dimension(70, 105, is_large_screen));
    code_input->setMinimumWidth(get_dimension(300, 450, is_large_screen));
    code_input->setMaximumWidth(get_dimension(400, 600, is_large_screen));
    code_input->setStyleSheet(QStringLiteral("border:") + to_text(code_theme[QStringLiteral("border")])
        + QStringLiteral(";color:") + to_text(code_theme[QStringLiteral("color")]) + QStringLiteral(";border-radius:")
        + to_text(code_theme[QStringLiteral("border-radius")]) + QStringLiteral(";padding:8px;"));
    code_input->setAlignment(Qt::AlignCenter);
    input_container->addWidget(code_input);
    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), code_validation_container);
    validate_button->setFont(code_input_font);
    validate_button->setFixedHeight(get_dimension(70, 105, is_large_screen));
    validate_button->setMinimumWidth(get_dimension(150, 225, is_large_screen));
    validate_button->setMaximumWidth(get_dimension(200, 300, is_large_screen));
    // Set by hand because the field's changes are not connected yet, so nothing has run the length
    // check.
    validate_button->setStyleSheet(style_disabled());
    validate_button->setEnabled(false);
    validate_button->setCursor(Qt::PointingHandCursor);
    input_container->addWidget(validate_button);

    error_label = new QLabel(code_validation_container);
    error_label->setFont(bold_font(get_dimension(16, 24, is_large_screen)));
    error_label->setStyleSheet(QStringLiteral("color:red;"));
    error_label->setAlignment(Qt::AlignCenter);
    main_container->addWidget(error_label);

    // Needs code_input to exist already. It goes into the outer layout, below the rows of
    // main_container, and takes the remaining height.
    virtual_keyboard = add_unlock_keyboard(*code_validation_layout, code_validation_container, code_input,
        *args().app_state, theme[QStringLiteral("global")], is_large_screen);

    // Comes last because it connects back_btn, code_input and validate_button, which must exist by
    // then.
    connect_unlock_page(*this);
}

// Calls the class and not the lockingService object, so it does not depend on
// set_up_unlock_page().
QString Code_unlock_screen::generate_sav_code() const
{
    return LockingService::generate_nonce();
}

// Reads translator and sav_code at the moment of the call; after either changes, the label must be
// given this text again.
QString Code_unlock_screen::assistance_text() const
{
    return assistance_markup(
        translator->tr(QStringLiteral("assistance_message")), sav_code, get_dimension(32, 48, is_large_screen));
}

// Uses the same theme entry as unlock_validate_style() and adds its corner radius.
QString Code_unlock_screen::style_enabled() const
{
    const ThemeValue& button = page_theme()[QStringLiteral("code_basic_validation")][QStringLiteral("validate_button")];
    return QStringLiteral("background:") + to_text(button[QStringLiteral("background")]) + QStringLiteral(";color:")
        + to_text(button[QStringLiteral("color")]) + QStringLiteral(";border:")
        + to_text(button[QStringLiteral("border")]) + QStringLiteral(";border-radius:")
        + to_text(button[QStringLiteral("border-radius")]) + QLatin1Char(';');
}

// Text colour and radius match the enabled style, so only background and border differ between the
// two states.
QString Code_unlock_screen::style_disabled() const
{
    const ThemeValue& button = page_theme()[QStringLiteral("code_basic_validation")][QStringLiteral("validate_button")];
    return QStringLiteral("background:lightGrey;color:") + to_text(button[QStringLiteral("color")])
        + QStringLiteral(";border-radius:") + to_text(button[QStringLiteral("border-radius")])
        + QStringLiteral(";border:2px solid lightGrey;");
}

// Reuses the widgets that build() made. Sizes follow the is_large_screen found at build time;
// SCREEN_RES is not read again.
void Code_unlock_screen::refresh_ui()
{
    AppState& state = *args().app_state;
    const std::shared_ptr<Translator> global = begin_unlock_showing(state, *code_input, translator);
    // Must precede assistance_text() below, which prints it. From here on validate_code() checks
    // against this value, so an answer obtained for an earlier showing is compared with the new
    // challenge.
    sav_code = generate_sav_code();

    code_input->setFixedHeight(get_dimension(70, 105, is_large_screen));
    code_input->setMinimumWidth(get_dimension(300, 450, is_large_screen));
    code_input->setMaximumWidth(get_dimension(400, 600, is_large_screen));
    const QFont code_input_font = bold_font(get_dimension(28, 42, is_large_screen));
    code_input->setFont(code_input_font);
    back_btn->setFont(bold_font(get_dimension(16, 24, is_large_screen)));
    back_btn->setFixedHeight(get_dimension(40, 60, is_large_screen));
    back_btn->setMinimumWidth(get_dimension(150, 225, is_large_screen));
    back_btn->setMaximumWidth(get_dimension(200, 300, is_large_screen));
    assistance_message->setFont(bold_font(get_dimension(20, 30, is_large_screen)));
    assistance_message->setText(assistance_text());
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    validate_button->setFixedHeight(get_dimension(70, 105, is_large_screen));
    validate_button->setMinimumWidth(get_dimension(150, 225, is_large_screen));
    validate_button->setMaximumWidth(get_dimension(200, 300, is_large_screen));
    validate_button->setFont(code_input_font);
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    // Assigned before addKeys() so that the keys are set up with the language now chosen.
    virtual_keyboard->language = state.language();
    virtual_keyboard->addKeys();
}

void Code_unlock_screen::validate_code()
{
    // Started before any check so that every outcome is followed by a reset, including the early
    // return. Starting a running timer restarts it: a second click after 1.5 s moves the reset to
    // 3.5 s after the first.
    timer_to_reset_input_and_label_error->start(RESET_DELAY_MS);
    const std::optional<QString> answer = unlock_answer(code_input->text());
    // Text that is no integer stops here, without a call to the locking service or a lock
    // notification.
    if (!answer) {
        error_label->setText(INVALID_CODE);
        return;
    }
    // value_or(false) treats a check that failed like a refusal, so only an explicit true leaves
    // the page.
    if (try_unlock(page_name(), *lockingService, sav_code, *answer, *args().app_state).value_or(false)) {
        navigate_to(QStringLiteral("Home"));
        return;
    }
    // A refused code, or a check that could not be made (logged): the challenge stays.
    error_label->setText(INVALID_CODE);
}

// Runs on every change of the field's text, including those made by refresh_ui() and by the timed
// reset.
void Code_unlock_screen::enable_validate_button()
{
    enable_when_long_enough(page_name(), code_min_length, *code_input, *validate_button,
        [this](bool enabled) { return enabled ? style_enabled() : style_disabled(); });
}

// Slot of the timer that validate_code() starts; it stops that timer itself.
void Code_unlock_screen::total_reset_input_code_and_label_error()
{
    clear_unlock_attempt(page_name(), *error_label, *code_input, *timer_to_reset_input_and_label_error,
        [this] { return unlock_input_style(page_theme()); });
}

} // namespace kelta
