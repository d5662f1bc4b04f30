/*
 * Turns codes read by the scanner into openings, with typed entry as the way out. At build time
 * the page lays out its picture, instructions and button, then registers a callback with the code
 * manager. A code read comes back through that callback, is handed to code processing together
 * with an action and the pending extras, and ends in one of two result handlers that decide
 * whether to change page. The instructions are read from a file at build and again on each
 * refresh, so the text follows the file without rebuilding the page.
 */
#include "ui/page_customs/mirvelle/qr_code.h"

#include "log/logger.h"
#include "src/config/paths.h"
#include "src/config/settings.h"
#include "ui/app_state.h"
#include "ui/code_manager.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/page_customs/mirvelle/terms_and_conditions.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kelta::mirvelle
{
namespace
{

const QString SECTION = QStringLiteral("qr_code");

// The static is local to the function, so the logger is looked up on first use and not while the
// program's globals are being initialised.
const log::Logger& logger()
{
    static const log::Logger& instance = log::get_logger(QStringLiteral("PAGE:qr_code"));
    return instance;
}

// The phone picture's style: drawn at its size on the written screens, scaled
// into the smaller frame of the 600-pixel screen.
QString phone_style()
{
    const QString url = QStringLiteral("url(") + ROOT_DIR() + QStringLiteral("/ui/assets/img/mirvelle/phone.png)");
    return is_small_screen()
        ? QStringLiteral("border-image: ") + url + QStringLiteral(" 0 0 0 0 stretch stretch;")
        : QStringLiteral("background-image: ") + url + QStringLiteral(";background-repeat: no-repeat;");
}

} // namespace

Qr_code::Qr_code(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

void Qr_code::build()
{
    // Settings are read once here; a later change does not reach a page already built.
    algo_0 = settings::value("IS_ALGO_0");
    company = args().assets_name;
    translator = app_state().get_translator(SECTION);
    default_action = settings::value("DEFAULT_ACTION");
    // The Page:: prefix is needed because this class's own static `services` list hides the
    // inherited function of that name. The first service must be the code manager: an empty list,
    // or a first service of another type, gives null.
    code_manager = Page::services().isEmpty() ? nullptr : qobject_cast<CodeManager*>(Page::services().first());

    const ThemeValue& theme = page_theme()[SECTION];
    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header(), 0, Qt::AlignTop);

    // The written sizes exceed the 600-pixel screen in both dimensions: there the
    // phone, margins and gaps shrink.
    content_container = new QFrame(this);
    content_container->setContentsMargins(on_small_screen(20, 40), on_small_screen(10, 30), on_small_screen(20, 40), 0);
    content_container->setStyleSheet(QStringLiteral("background:") + to_text(theme["content_container"]["background"]));
    main_layout->addWidget(content_container, 1);
    auto* columns = new QHBoxLayout(content_container);
    // The first argument is the value for the small screen, the second the one for the others: the
    // left margin falls from 200 to 40 pixels.
    columns->setContentsMargins(on_small_screen(40, 200), 0, 0, 0);
    columns->setSpacing(on_small_screen(20, 30));

    auto* phone_column = new QVBoxLayout();
    columns->addLayout(phone_column);
    phone_column->addStretch();
    phone = new QFrame(content_container);
    // Both sizes keep nearly the same proportions, 260 by 397 and 314 by 480 (about 0.65 wide for
    // 1 high), so the stretched picture on the small screen is not visibly distorted.
    phone->setFixedSize(on_small_screen(260, 314), on_small_screen(397, 480));
    phone->setStyleSheet(phone_style());
    phone_layout = new QHBoxLayout(phone);
    phone_layout->setAlignment(Qt::AlignRight);
    phone_column->addWidget(phone);

    auto* instructions_column = new QVBoxLayout();
    columns->addLayout(instructions_column);
    instructions_column->setContentsMargins(0, on_small_screen(20, 50), 0, on_small_screen(20, 50));
    instructions = new QFrame(content_container);
    instructions_column->addWidget(instructions);
    instructions_layout = new QVBoxLayout(instructions);

    // Has to come before setHtml(), which shows whatever instructions_content holds. If this first
    // read fails there is no earlier text to fall back on, and the browser starts out blank.
    getInstructionsContent();
    instruction_text = new QTextBrowser(instructions);
    instruction_text->setHtml(instructions_content);
    instruction_text->setStyleSheet(to_text(theme["instruction_text"]));
    instructions_layout->addWidget(instruction_text, 3);

    accept_button = new QPushButton(translator->tr(QStringLiteral("accept_button")), instructions);
    accept_button->setFixedSize(500, 100);
    accept_button->setStyleSheet(to_text(theme["button"]));
    QFont font;
    font.setWeight(QFont::DemiBold);
    font.setPointSize(18);
    accept_button->setFont(font);
    instructions_layout->addWidget(accept_button, 0, Qt::AlignHCenter);

    connect(
        accept_button, &QPushButton::clicked, this, [this] { in_slot("catch_action", [this] { catch_action(); }); });
    // Without a code manager the page is still built and its button still works, but no code
    // reaches it.
    if (code_manager) {
        code_manager->register_page(
            page_name(), PageCallbacks { { QStringLiteral("on_code_read"), [this](const QVariant& code) {
                                              // The code arrives as a QVariant and is converted to
                                              // text before it is processed.
                                              in_slot("handle_qr_code", [&] { handle_qr_code(code.toString()); });
                                          } } });
    }
}

void Qr_code::getInstructionsContent()
{
    QString error;
    if (std::optional<QString> text = read_html_file(edition_html_path(SECTION), error)) {
        instructions_content = *text;
        return;
    }
    KLOG_ERROR(logger(), "Error reading instructions content : %s", error);
}

// If the file cannot be read this time, the text from the last successful read is set again.
void Qr_code::refresh_ui()
{
    getInstructionsContent();
    instruction_text->setHtml(instructions_content);
    translator = app_state().get_translator(SECTION);
    refresh_header();
}

void Qr_code::handle_qr_code(const QString& code)
{
    validate_code(code);
}

// Needs a code manager: the scan callback that leads here is registered only when there is one.
// The outcome arrives through the two callbacks, not as a return value.
void Qr_code::validate_code(const QString& code)
{
    const std::optional<QString>& state_action = app_state().action();
    // An action chosen by the visitor wins. With "dropoff" in the state, "dropoff" is sent; with
    // no action or an empty one, DEFAULT_ACTION is sent, which may itself be none when that
    // setting is absent.
    const std::optional<QString> action = state_action && !state_action->isEmpty() ? state_action : default_action;
    code_manager->process_code(
        code, action, args().app_state, [this](const OpeningResponse& response) { on_code_success(response); },
        [this](const QString& error_message) { on_code_failure(error_message); }, std::nullopt,
        app_state().pending_extras());
}

void Qr_code::on_code_success(const OpeningResponse&)
{
    navigate_to(QStringLiteral("Open_locker"));
}

void Qr_code::on_code_failure(const QString& error_message)
{
    // Any other failure was logged by the code manager, which reads the next
    // code.
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
    }
}

// Only the exact text "1" selects "Algo_identification". An unset IS_ALGO_0, or another value such
// as "0", leads to typed entry.
void Qr_code::catch_action()
{
    navigate_to(algo_0 == QStringLiteral("1") ? QStringLiteral("Algo_identification")
                                              : QStringLiteral("Code_basic_validation"));
}

} // namespace kelta::mirvelle
