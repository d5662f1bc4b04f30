/*
 * Opens a cell from a scanned code and, when that fails, says why on a message line. build() signs
 * up with the code manager; a scan then runs through handle_qr_code() and validate_code() to
 * process_code(), which answers through on_code_success() or on_code_failure(). The state is the
 * link to other pages: the action and the server hash are read from it, and the opened cell is
 * written to it before the page changes. Handlers called from outside run inside at_edge(). The
 * message line and its timer are shared by the failure path, which fills the line, and the paths
 * that leave the page, which clear it.
 */
#include "ui/page_customs/ostravel/qrcode_validation.h"

#include "src/config/dotenv.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/code_manager.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::ostravel
{
namespace
{

const QString SECTION = QStringLiteral("qrcode_validation");
// Indexed by row in init_ui(), whose loop is written for five rows: the table and that loop have
// to change together.
const char* const ICONS[] = { "one.png", "two.png", "three.png", "four.png", "five.png" };

// Rows count from 0 and the translation keys from 1: row 0 gives "instruction_1", row 4
// "instruction_5".
QString instruction_key(int row)
{
    return QStringLiteral("instruction_%1").arg(row + 1);
}

} // namespace

Qrcode_validation::Qrcode_validation(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Qrcode_validation::~Qrcode_validation() = default;

void Qrcode_validation::build()
{
    // The dotenv file is loaded before the setting is read, so that a DEFAULT_ACTION written there
    // can be found.
    dotenv::load_default_dotenv();
    default_action = settings::value("DEFAULT_ACTION");
    theme = page_theme();
    assets_name = args().assets_name;
    app_state = args().app_state;
    translator = app_state->get_translator(SECTION);
    // This class has a static list named services, which hides the base class's function of that
    // name, hence the Page:: qualifier. An empty list and a first service of another type both end
    // as a null pointer.
    code_manager = Page::services().isEmpty() ? nullptr : qobject_cast<CodeManager*>(Page::services().first());
    // The check comes before any widget is created or any callback registered, so a page that
    // fails here leaves nothing signed up.
    if (!code_manager) {
        throw RuntimeError(QStringLiteral("La page %1 n'a pas reçu le CodeManager").arg(page_name()));
    }
    init_ui();
    // The timer is not made single-shot, so it goes on firing after the first time; the later
    // firings clear a line that is already empty.
    connect(&timer, &QTimer::timeout, this, [this] { submit_code_response->clear(); });

    // The code manager may outlive the page: a read for a page that is gone is dropped.
    const QPointer<Qrcode_validation> page(this);
    PageCallbacks callbacks;
    // The conversion and the handler both run inside at_edge(), so an error in either is caught
    // there. The inner lambda captures by reference, which requires at_edge() to run it before
    // returning.
    callbacks.insert_or_assign(QStringLiteral("on_code_read"), [page](const QVariant& code) {
        if (page) {
            page->at_edge("handle_qr_code", [&] { page->handle_qr_code(code.toString()); });
        }
    });
    // Signing up comes last: a scan may write to the message line, which exists only after
    // init_ui().
    code_manager->register_page(page_name(), callbacks);
}

void Qrcode_validation::init_ui()
{
    const ThemeValue& section = theme[SECTION];

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    header = new Header(translator->tr(QStringLiteral("title")), theme, assets_name, args().navigate_to, app_state);
    layout->addWidget(header);
    layout->setSpacing(0);

    // Icon path and text are paired here so that the loop below can lay out each row from one
    // entry.
    QList<std::pair<QString, QString>> rows;
    for (int row = 0; row < 5; ++row) {
        rows.append({ QStringLiteral("ui/assets/img/") + assets_name + QLatin1Char('/') + QLatin1String(ICONS[row]),
            translator->tr(instruction_key(row)) });
    }

    instructions_container = new QFrame(this);
    instructions_container->setContentsMargins(0, 0, 0, 0);
    auto* instructions_container_layout = new QHBoxLayout(instructions_container);
    instructions_container_layout->setSpacing(0);
    instructions_container_layout->setContentsMargins(0, 0, 0, 0);

    const ThemeValue& text_theme = section[QStringLiteral("text_instructions_container")];
    text_instructions_container = new QFrame(instructions_container);
    // Each theme value carries its own closing ";".
    text_instructions_container->setStyleSheet(QStringLiteral("background:")
        + to_text(text_theme[QStringLiteral("background")]) + QStringLiteral("padding:")
        + to_text(text_theme[QStringLiteral("padding")]));
    auto* text_instructions_container_layout = new QVBoxLayout(text_instructions_container);
    text_instructions_container_layout->setContentsMargins(0, 0, 0, 0);
    instructions_container_layout->addWidget(text_instructions_container, 1);

    const QString text_style
        = QStringLiteral("color:") + to_text(section[QStringLiteral("text_instruction")][QStringLiteral("color")]);
    // Together with the stretch after the rows, this keeps the block of instructions centred in
    // height.
    text_instructions_container_layout->addStretch();
    for (const auto& [icon_path, text] : rows) {
        auto* instructions_text_layout = new QHBoxLayout();
        text_instructions_container_layout->addLayout(instructions_text_layout);
        auto* icon_label = new QLabel(text_instructions_container);
        icon_label->setPixmap(QPixmap(icon_path));
        auto* text_label = new QLabel(text, text_instructions_container);
        text_label->setStyleSheet(text_style);
        text_label->setMinimumHeight(70);
        text_label->setFixedWidth(500);
        text_label->setWordWrap(true);
        // The icon's column and the text's column share the row's width 1 to 7.
        instructions_text_layout->addWidget(icon_label, 1, Qt::AlignLeft);
        instructions_text_layout->addWidget(text_label, 7, Qt::AlignLeft);
        // The order of this list matters: refresh_ui() derives the translation key from a label's
        // place in it.
        instruction_labels.append(text_label);
    }
    text_instructions_container_layout->addStretch();

    image_instructions_container = new QFrame(instructions_container);
    image_instructions_container->setStyleSheet(QStringLiteral("background:#FFF;"));
    auto* image_instructions_container_layout = new QVBoxLayout(image_instructions_container);
    image_instruction_1 = new QLabel(image_instructions_container);
    image_instruction_1->setPixmap(
        QPixmap(QStringLiteral("ui/assets/img/") + assets_name + QStringLiteral("/smartphone3.png")));
    image_instructions_container_layout->addWidget(image_instruction_1, 0, Qt::AlignCenter);

    submit_code_response = new QLabel(image_instructions_container);
    // Failure texts are the code manager's, never markup.
    submit_code_response->setTextFormat(Qt::PlainText);
    QFont response_font;
    response_font.setPointSize(13);
    submit_code_response->setFont(response_font);
    submit_code_response->setStyleSheet(QStringLiteral("color:")
        + to_text(section[QStringLiteral("submit_code_response")][QStringLiteral("color")]) + QLatin1Char(';'));
    // On one line as written; on the smallest screen the longest failure text is wider than this half.
    submit_code_response->setWordWrap(is_small_screen());
    image_instructions_container_layout->addWidget(submit_code_response, 0, Qt::AlignCenter);

    // The same stretch as the text side, so the two halves share the width equally.
    instructions_container_layout->addWidget(image_instructions_container, 1);
    layout->addWidget(instructions_container);

    const ThemeValue& button_theme = section[QStringLiteral("go_to_basic_validation")];
    go_to_basic_validation = new QPushButton(translator->tr(QStringLiteral("go_to_basic_validation")), this);
    go_to_basic_validation->setCursor(Qt::PointingHandCursor);
    go_to_basic_validation->setFixedHeight(100);
    go_to_basic_validation->setStyleSheet(QStringLiteral("background:")
        + to_text(button_theme[QStringLiteral("background")]) + QStringLiteral("color:")
        + to_text(button_theme[QStringLiteral("color")]));
    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    button_font.setPointSize(24);
    go_to_basic_validation->setFont(button_font);
    layout->addWidget(go_to_basic_validation);

    connect(go_to_basic_validation, &QPushButton::clicked, this,
        [this] { at_edge("navigate_to_manual_code", [this] { navigate_to_manual_code(); }); });
}

void Qrcode_validation::refresh_ui()
{
    translator = app_state->get_translator(SECTION);
    const std::shared_ptr<Translator> global = app_state->get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    go_to_basic_validation->setText(translator->tr(QStringLiteral("go_to_basic_validation")));
    // Emptied first, otherwise the list would grow by five texts at each refresh and no longer
    // match the rows.
    instructions_list.clear();
    for (int row = 0; row < instruction_labels.size(); ++row) {
        instructions_list << translator->tr(instruction_key(row));
        instruction_labels[row]->setText(instructions_list.last());
    }
}

void Qrcode_validation::handle_qr_code(const QString& code)
{
    validate_code(code);
}

void Qrcode_validation::validate_code(const QString& code)
{
    // This is a copy, so the default put in below does not reach the state. No action at all is
    // passed on as such; only an action that is present but empty is replaced by default_action,
    // which may itself hold no value.
    std::optional<QString> action = app_state->action();
    if (action && action->isEmpty()) {
        action = default_action;
    }
    // The result comes back through the two callbacks, not as a return value, and each is wrapped
    // in at_edge() like the scan itself.
    code_manager->process_code(
        code, action, app_state,
        [this](const OpeningResponse& response) { at_edge("on_code_success", [&] { on_code_success(response); }); },
        [this](const QString& text) { at_edge("on_code_failure", [&] { on_code_failure(text); }); },
        app_state->server_hash(), std::nullopt);
}

void Qrcode_validation::on_code_success(const OpeningResponse& response)
{
    // The cell has to be in the state before the navigation below, because the opening page reads
    // its number from there. A response without a cell leaves the state as it was.
    if (response.lockercell) {
        app_state->set_lockercell(response.lockercell);
    }
    submit_code_response->clear();
    navigate_to(QStringLiteral("Open_locker"));
}

void Qrcode_validation::on_code_failure(const QString& error_message)
{
    // A block leaves the page at once, so neither the message line nor the timer is touched.
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
        return;
    }
    // Starting a running timer restarts it: with failures at 0 and 3 seconds, the second text
    // stays until 8 seconds, not 5.
    timer.start(reset_interval(MESSAGE_DELAY_MS));
    // "A601" is shown as it stands, like every other text but "ERROR".
    submit_code_response->setText(
        error_message == QStringLiteral("ERROR") ? QString::fromUtf8(INTERNAL_ERROR_TEXT) : error_message);
}

void Qrcode_validation::navigate_to_manual_code()
{
    // Cleared first, so that an old failure text is gone when the page is shown again.
    submit_code_response->clear();
    const QStringList possible_pages = get_next_pages(page_name());
    // The first of the following pages is the target; when there is none, the page stays where it
    // is.
    if (!possible_pages.isEmpty()) {
        navigate_to(possible_pages.first());
    }
}

void Qrcode_validation::at_edge(const char* where, const std::function<void()>& work) const
{
    // The label joins the page's name and the handler's with a dot, as in
    // "<page>.on_code_success", so that an error can be traced to its handler.
    at_slot_edge(QStringLiteral("Qrcode_validation"), page_name() + QLatin1Char('.') + QLatin1String(where), work);
}

} // namespace kelta::ostravel
