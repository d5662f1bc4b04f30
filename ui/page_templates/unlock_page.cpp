/*
 * Runs the exchange of a challenge for an answer that unlocks the kiosk, leaving the layout and
 * the rules for the field to derived classes. refresh_ui() draws the challenge into sav_code, and
 * validate_code() checks the typed text against that same member, so a showing must be refreshed
 * before it is validated. build() prepares the page, lets init_ui() create the widgets and only
 * then connects them. The make_ helpers are meant for init_ui(), once the translator and company
 * are set.
 */
#include "ui/page_templates/unlock_page.h"

#include "src/services/security/locking_service.h"
#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kelta
{
namespace
{

const QString SECTION = QStringLiteral("code_unlock_screen");
const QString INVALID_CODE = QStringLiteral("Le code saisie est invalide");

} // namespace

UnlockPage::UnlockPage(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

UnlockPage::~UnlockPage() = default;

void UnlockPage::build()
{
    page_theme();
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    set_up_unlock_page(*this);
    init_ui();
    // The widget pointers are null until init_ui() has run, so the connections have to come last.
    connect_unlock_page(*this);
}

void UnlockPage::make_header()
{
    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    // A disabled button emits no clicked signal, so the logo cannot take anyone off this page.
    header->logoButton->setEnabled(false);
}

void UnlockPage::make_back_button(QWidget* parent)
{
    // The colours come from the "code_algo_validation" section, not from this page's own; a theme
    // change there also shows here.
    const ThemeValue& back_theme = page_theme()[QStringLiteral("code_algo_validation")][QStringLiteral("back_btn")];
    back_btn = new QPushButton(translator->tr(QStringLiteral("back_btn")), parent);
    back_btn->setStyleSheet(QStringLiteral("background:") + to_text(back_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(back_theme[QStringLiteral("color")])
        + QStringLiteral(";margin-left:10px;padding:10px;"));
    back_btn->setFixedHeight(40);
    back_btn->setCursor(Qt::PointingHandCursor);
}

void UnlockPage::make_error_label(QWidget* parent)
{
    error_label = new QLabel(parent);
    error_label->setStyleSheet(QStringLiteral("color:red;"));
    QFont error_label_font;
    error_label_font.setWeight(QFont::Bold);
    error_label->setFont(error_label_font);
    error_label->setAlignment(Qt::AlignCenter);
}

QString UnlockPage::generate_sav_code() const
{
    // The challenge leads to an unlock answer: drawn from the system's cryptographic generator.
    return LockingService::generate_nonce();
}

QString UnlockPage::assistance_text() const
{
    return assistance_markup(translator->tr(QStringLiteral("assistance_message")), sav_code);
}

void UnlockPage::refresh_ui()
{
    AppState& state = *args().app_state;
    const std::shared_ptr<Translator> global = begin_unlock_showing(state, *code_input, translator);
    // Drawn before assistance_text() is called below; in the other order the page would show the
    // previous challenge while validate_code() checked against the new one.
    sav_code = generate_sav_code();
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    assistance_message->setText(assistance_text());
    // Set before addKeys(), which takes no language argument of its own.
    virtual_keyboard->language = state.language();
    virtual_keyboard->addKeys();
}

void UnlockPage::validate_code()
{
    // Started before any check, so each way out of this method, refused, failed or unlocked, is
    // followed by the same reset.
    timer_to_reset_input_and_label_error->start(RESET_DELAY_MS);
    const QString typed = code_input->text();
    if (!well_formed(typed)) {
        error_label->setText(INVALID_CODE);
        return;
    }
    // There are three outcomes: no value when the attempt itself failed, false for a refused
    // answer and true for a right one. The test below asks whether a value exists, not whether it
    // is true.
    const std::optional<bool> unlocked = try_unlock(page_name(), *lockingService, sav_code, typed, *args().app_state);
    if (!unlocked) {
        // Logged; nothing to tell the person at the kiosk, who may try again.
        return;
    }
    if (*unlocked) {
        navigate_to(QStringLiteral("Home"));
        return;
    }
    error_label->setText(INVALID_CODE);
}

void UnlockPage::enable_validate_button()
{
    // The style is passed as a function of the enabled state, so the theme is read when the style
    // is needed.
    enable_when_long_enough(page_name(), code_min_length, *code_input, *validate_button,
        [this](bool enabled) { return unlock_validate_style(page_theme(), enabled); });
}

void UnlockPage::total_reset_input_code_and_label_error()
{
    clear_unlock_attempt(page_name(), *error_label, *code_input, *timer_to_reset_input_and_label_error,
        [this] { return code_input_style(); });
}

} // namespace kelta
