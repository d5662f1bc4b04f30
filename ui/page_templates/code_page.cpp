/*
 * Carries the common work of the code pages, between the widgets, the code manager and the
 * application state. build() prepares settings, theme and state, lets the derived page create its
 * widgets, then connects the timer and the reader callbacks. Codes leave through send_code() and
 * badges through handle_uid_read(); both answers come back as callbacks that reach the page's
 * virtual handlers inside at_edge(). The helpers at the end build the failure line and the
 * keyboard, which init_ui() is expected to add, since other methods here use error_label and
 * virtual_keyboard without a null check.
 */
#include "ui/page_templates/code_page.h"

#include "log/logger.h"
#include "src/config/dotenv.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "ui/code_manager.h"
#include "ui/design_manager.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QBoxLayout>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace kelta
{

// Only stores its arguments: a virtual call made here would not reach the derived page's init_ui()
// or reads_codes(), which is why that work waits for build().
CodePage::CodePage(PageArgs args, PageServices services, QString section, QString logger_name)
    : Page(std::move(args), std::move(services))
    , m_section(std::move(section))
    , m_logger_name(std::move(logger_name))
{
}

CodePage::~CodePage() = default;

void CodePage::build()
{
    // Loaded first, before the settings below are read.
    dotenv::load_default_dotenv();
    code_min_length = settings::integer("MIN_CODE_LENGTH");
    default_action = settings::value("DEFAULT_ACTION");
    company = args().assets_name;
    theme = page_theme();
    app_state = args().app_state;
    translator = app_state->get_translator(m_section);
    // Only the first service is looked at, so the code manager has to head the page's list. A
    // missing service and one of another type both end as null and stop the build before a widget
    // is created.
    code_manager = services().isEmpty() ? nullptr : qobject_cast<CodeManager*>(services().first());
    if (!code_manager) {
        throw RuntimeError(QStringLiteral("La page %1 n'a pas reçu le CodeManager").arg(page_name()));
    }
    screen_resolution = settings::screen_res_number();
    // Agrees with the screen classes: a width of 1280 gives 800 and is not large, 1281 gives 1000
    // and is large.
    is_large_screen = screen_resolution > 1280;
    max_page_height = by_screen_class(screen_resolution, 600, 800, 1000);

    // Everything set above is ready for the derived page's widgets. The timer and the readers are
    // connected afterwards, because their handlers use those widgets.
    init_ui();

    connect(&timer_to_reset_input_and_label_error, &QTimer::timeout, this,
        [this] { at_edge("reset_timer", [this] { reset_timer_fired(); }); });
    if (reads_codes()) {
        register_reader_callbacks();
    }
}

void CodePage::register_reader_callbacks()
{
    // The code manager may outlive the page: a call for a page that is gone is dropped.
    const QPointer<CodePage> page(this);
    PageCallbacks callbacks;
    callbacks.insert_or_assign(QStringLiteral("on_code_read"), [page](const QVariant& code) {
        if (page) {
            page->at_edge("handle_qr_code", [&] { page->handle_qr_code(code.toString()); });
        }
    });
    callbacks.insert_or_assign(QStringLiteral("on_uid_read"), [page](const QVariant& uid) {
        if (page) {
            // A value that is not a map converts to an empty one, which handle_uid_read() then
            // ignores with a warning.
            page->at_edge("handle_uid_read", [&] { page->handle_uid_read(uid.toMap()); });
        }
    });
    callbacks.insert_or_assign(QStringLiteral("on_rfid_error"), [page](const QVariant& error) {
        if (page) {
            page->at_edge("handle_rfid_error", [&] { page->handle_rfid_error(error.toString()); });
        }
    });
    code_manager->register_page(page_name(), callbacks);
}

void CodePage::handle_qr_code(const QString& code)
{
    Q_UNUSED(code);
}

void CodePage::handle_uid_read(const QVariantMap& uid_dict)
{
    const auto uid = uid_dict.constFind(QStringLiteral("uid"));
    if (uid == uid_dict.constEnd()) {
        // The reader always names the badge; a read without one identifies nobody.
        KLOG_WARNING(page_logger(), "Lecture RFID sans UID ignorée");
        return;
    }
    code_manager->process_uid(
        uid->toString(),
        [this](const UidDatas& uid_datas) { at_edge("on_uid_success", [&] { on_uid_success(uid_datas); }); },
        [this](const QString& text) {
            // The outcome may arrive after handle_uid_read() has returned, so it runs in an edge
            // of its own. "BLOCKED" is dealt with before the virtual call, so an override of
            // on_uid_failure() does not receive it from here.
            at_edge("on_uid_failure", [&] {
                // A badge read on a locked kiosk goes to the lock page, as a code does.
                if (text == QStringLiteral("BLOCKED")) {
                    navigate_to(QStringLiteral("Screen_lock"));
                    return;
                }
                on_uid_failure(text);
            });
        });
}

void CodePage::on_uid_success(const UidDatas& uid_datas)
{
    Q_UNUSED(uid_datas);
}

void CodePage::on_uid_failure(const QString& error_message)
{
    Q_UNUSED(error_message);
}

void CodePage::handle_rfid_error(const QString& error)
{
    // The reader's own error text goes to the log; the customer sees a fixed sentence.
    KLOG_ERROR(page_logger(), "Erreur RFID: %s", error);
    error_label->setText(QStringLiteral("Une erreur s'est produite avec le lecteur RFID"));
}

void CodePage::start_reset_timer(int written_ms)
{
    // Starting a running timer begins its delay anew, so a second outcome gets its full time on
    // show. The timer repeats until the fired handler stops it.
    timer_to_reset_input_and_label_error.start(reset_interval(written_ms));
}

// An absent action and an empty one differ: no action is passed on as none, while an empty string
// is replaced by default_action, which may itself hold nothing.
std::optional<QString> CodePage::action_to_send() const
{
    const std::optional<QString>& action = app_state->action();
    if (action && action->isEmpty()) {
        return default_action;
    }
    return action;
}

// The two handlers are captured by copy, because the references received here may be gone by the
// time the code manager answers.
void CodePage::send_code(const QString& code, const std::optional<ActivityExtras>& extras,
    const std::function<void(const OpeningResponse&)>& on_code_success,
    const std::function<void(const QString&)>& on_code_failure)
{
    code_manager->process_code(
        code, action_to_send(), app_state,
        [this, on_code_success](
            const OpeningResponse& response) { at_edge("on_code_success", [&] { on_code_success(response); }); },
        [this, on_code_failure](const QString& text) { at_edge("on_code_failure", [&] { on_code_failure(text); }); },
        std::nullopt, extras);
}

bool CodePage::store_identification(const UidDatas& uid_datas)
{
    if (!holds_identification(uid_datas)) {
        return false;
    }
    app_state->set_uid_datas(uid_datas);
    return true;
}

// Takes the state's action as it is, without the default that action_to_send() puts in place of an
// empty one.
NavigationContext CodePage::outcome_context(const QString& validation_type) const
{
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("user_action"), JsonValue(app_state->action()));
    context.insert_or_assign(QStringLiteral("validation_type"), JsonValue(validation_type));
    return context;
}

void CodePage::navigate_to_first(const QStringList& pages)
{
    if (!pages.isEmpty()) {
        navigate_to(pages.first());
    }
}

std::shared_ptr<Translator> CodePage::global_translator() const
{
    return app_state->get_translator(QStringLiteral("global"));
}

void CodePage::at_edge(const char* where, const std::function<void()>& work) const
{
    // The page name, a dot and `where` tell the log which handler failed.
    at_slot_edge(m_logger_name, page_name() + QLatin1Char('.') + QLatin1String(where), work);
}

const log::Logger& CodePage::page_logger() const
{
    return log::get_logger(m_logger_name);
}

void CodePage::add_failure_line(QWidget* box, QLayout* box_layout, int written_height, std::optional<int> point_size)
{
    error_label = new_failure_label(box);
    error_label->setStyleSheet(QStringLiteral("color:red;"));
    // The font is set before fix_box_height(), which measures the line with it. `box` must already
    // have its layout, with the input row in it.
    error_label->setFont(bold_font(point_size));
    error_label->setAlignment(Qt::AlignCenter);
    box_layout->addWidget(error_label);
    fix_box_height(box, written_height, error_label);
}

void CodePage::add_keyboard(QBoxLayout* container_layout, QLineEdit* field, std::optional<QMargins> margins)
{
    keyboard_layout = new QGridLayout();
    container_layout->addLayout(keyboard_layout);
    if (margins) {
        keyboard_layout->setContentsMargins(*margins);
    }
    virtual_keyboard = new VirtualKeyboard(field, *app_state, theme[QStringLiteral("global")]);
    keyboard_layout->addWidget(virtual_keyboard);
    // One field is remembered, so a second call on the same page would leave start_visit()
    // emptying only the later one.
    m_keyboard_field = field;
}

void CodePage::start_visit()
{
    if (m_keyboard_field) {
        // On a page that listens to textChanged, emptying a filled field also runs its gate and
        // clears the failure left by the last customer.
        m_keyboard_field->clear();
    }
}

void CodePage::relayout_keyboard()
{
    // Set before the check below, which asks whether the present keys fit this language.
    virtual_keyboard->language = app_state->language();
    // Keys already laid out for this language are kept: building 37 keys and their shadows again at every showing
    // would only cost the showing its time.
    if (!virtual_keyboard->laid_out_for_language()) {
        virtual_keyboard->addKeys();
    }
}

// The limit is inclusive: with a minimum of 6, five characters disable the button and six enable
// it.
void CodePage::gate_validate_button(qsizetype length, const QString& enabled_style, const QString& disabled_style)
{
    const bool enabled = length >= code_min_length;
    validate_button->setEnabled(enabled);
    validate_button->setStyleSheet(enabled ? enabled_style : disabled_style);
}

// Asks only whether a key is present, not what it holds.
bool holds_identification(const UidDatas& answer)
{
    return answer.contains(QStringLiteral("lockercells")) || answer.contains(QStringLiteral("bookings"))
        || answer.contains(QStringLiteral("expiredBookings"));
}

void fix_box_height(QWidget* box, int written_height, QLabel* failure_line)
{
    // An empty line keeps the height of one line of text, so a message that appears later has its
    // room. With a written height of 160, content needing 150 gives 160 and content needing 190
    // gives 190.
    failure_line->setMinimumHeight(failure_line->fontMetrics().height());
    box->setFixedHeight(std::max(written_height, box->layout()->minimumSize().height()));
}

QFont bold_font(std::optional<int> point_size)
{
    QFont font;
    if (point_size) {
        font.setPointSize(*point_size);
    }
    font.setWeight(QFont::Bold);
    return font;
}

QLabel* new_failure_label(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace kelta
