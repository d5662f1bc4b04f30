/*
 * Builds a one-field code page and keeps its button, field style and failure line in step with the
 * field's text. The base page's build() calls init_ui(), which creates the widgets first and wires
 * them last, so that the slots find the widgets they use. From then on a change of the text, typed
 * or set by code, gates the button and clears the failure, and the button hands the text to the
 * derived page's validate_code(). The style methods turn theme entries into style sheets through
 * declaration(), with_radius() and lines(), in the form given to the constructor.
 */
#include "ui/page_templates/code_entry_page.h"

#include "src/config/settings.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "utils/get_dimension.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta
{

CodeEntryPage::CodeEntryPage(
    PageArgs args, PageServices services, QString section, QString logger_name, CodeEntryStyleForm form)
    : CodePage(std::move(args), std::move(services), std::move(section), std::move(logger_name))
    , m_form(std::move(form))
{
}

const ThemeValue& CodeEntryPage::entry(const char* name) const
{
    return theme[section()][QString::fromLatin1(name)];
}

// With a theme value of 8px, the name "border-radius" gives "border-radius: 8px;" when `blank` is
// set and "border-radius:8px;" when it is not.
QString CodeEntryPage::declaration(const char* name, const ThemeValue& entry, const char* key, bool blank) const
{
    return QString::fromLatin1(name) + (blank ? QStringLiteral(": ") : QStringLiteral(":"))
        + to_text(entry[QString::fromLatin1(key)]) + QLatin1Char(';');
}

QString CodeEntryPage::lines(QStringList declarations) const
{
    // An indent of 0 still puts each declaration on its own line; only a negative one joins them.
    // With an indent of 12 and a tail of 8 blanks, the text is a line break, then 12 blanks, a
    // declaration and a line break for each entry, then the 8 blanks.
    if (m_form.indent < 0) {
        return declarations.join(QString());
    }
    QString text = QStringLiteral("\n");
    for (const QString& line : declarations) {
        text += QString(m_form.indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    return text + m_form.tail;
}

QString CodeEntryPage::validation_container_style() const
{
    return declaration("background", entry("validation_container"), "background");
}

QString CodeEntryPage::with_radius(QStringList declarations, qsizetype at, const ThemeValue& entry) const
{
    // The list is this method's own copy, so the insertion stays local. At 1, border, color,
    // padding becomes border, border-radius, color, padding; at -1 the radius follows the last
    // declaration.
    if (m_form.corner_radius) {
        declarations.insert(
            at < 0 ? declarations.size() : at, declaration("border-radius", entry, "border-radius", true));
    }
    return lines(declarations);
}

QString CodeEntryPage::code_input_style() const
{
    const ThemeValue& input = entry("code_input");
    return with_radius({ declaration("border", input, "border"), declaration("color", input, "color"),
                           declaration("background", input, "background", true), QStringLiteral("padding:12px;") },
        1, input);
}

// The fixed red border takes the place of the theme's. Setting a style sheet replaces the field's
// former one, so the padding is repeated here to keep the text where it was.
QString CodeEntryPage::code_input_error_style() const
{
    const ThemeValue& input = entry("code_input");
    return with_radius({ QStringLiteral("border:3px solid red;"), declaration("color", input, "color"),
                           QStringLiteral("padding:12px;") },
        1, input);
}

QString CodeEntryPage::code_input_normal_style() const
{
    const ThemeValue& input = entry("code_input");
    return with_radius({ declaration("border", input, "border"), declaration("color", input, "color"),
                           QStringLiteral("padding:12px;") },
        1, input);
}

// Only the text colour and the radius come from the theme; the grey background and border are
// fixed, so a disabled button looks alike under different themes.
QString CodeEntryPage::validate_button_disabled_style() const
{
    const ThemeValue& button = entry("validate_button");
    return with_radius({ QStringLiteral("background:lightGrey;"), declaration("color", button, "color"),
                           QStringLiteral("border:2px solid lightGrey;") },
        -1, button);
}

QString CodeEntryPage::validate_button_enabled_style() const
{
    const ThemeValue& button = entry("validate_button");
    return with_radius({ declaration("background", button, "background"), declaration("color", button, "color"),
                           declaration("border", button, "border") },
        -1, button);
}

// Reads no theme entry and goes straight to lines(), so it carries no radius even when the form
// asks for corners.
QString CodeEntryPage::rfid_button_style() const
{
    return lines({ QStringLiteral("background:darkGray;"), QStringLiteral("color: white;"),
        QStringLiteral("border:2px solid lightGrey;") });
}

void CodeEntryPage::init_ui()
{
    // Each call gives the size for a normal and for a large screen, the second being one and a
    // half times the first, as in 70 and 105. build() has to set is_large_screen before this runs.
    const auto size = [this](int small, int large) { return get_dimension(small, large, is_large_screen); };

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->setSpacing(size(50, 75));

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, app_state);
    page_layout->addWidget(header);

    code_validation_container = new QFrame(this);
    code_validation_container->setStyleSheet(validation_container_style());
    auto* code_validation_layout = new QVBoxLayout(code_validation_container);

    auto* input_and_error_container = new QFrame(code_validation_container);
    input_and_error_container->setContentsMargins(0, 0, 0, 0);
    auto* input_and_error_layout = new QVBoxLayout(input_and_error_container);
    input_and_error_layout->setSpacing(4);

    auto* input_layout = new QHBoxLayout();
    input_and_error_layout->addLayout(input_layout);
    input_layout->setAlignment(Qt::AlignCenter);
    input_layout->setContentsMargins(0, size(20, 30), 0, size(20, 30));
    input_layout->addSpacing(size(20, 30));

    // Outside a development run the button is not created and rfid_button stays null, hence the
    // test before it is connected below.
    if (settings::is_dev_mode()) {
        rfid_button = new QPushButton(QStringLiteral("RFID"), input_and_error_container);
        rfid_button->setFixedHeight(size(70, 105));
        rfid_button->setFixedWidth(size(200, 300));
        rfid_button->setStyleSheet(rfid_button_style());
        rfid_button->setCursor(Qt::PointingHandCursor);
        rfid_button->setFont(bold_font(size(24, 36)));
        input_layout->addWidget(rfid_button);
        input_layout->addSpacing(size(40, 60));
    }

    code_input = new QLineEdit(input_and_error_container);
    code_input->setFixedHeight(size(70, 105));
    code_input->setFixedWidth(size(300, 450));
    code_input->setStyleSheet(code_input_style());
    code_input->setAlignment(Qt::AlignCenter);
    code_input->setFont(bold_font(size(28, 42)));
    input_layout->addWidget(code_input);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_and_error_container);
    validate_button->setFixedHeight(size(70, 105));
    validate_button->setMaximumWidth(size(300, 450));
    // The gate runs only when the text changes, so the state that fits an empty field is set by
    // hand here.
    validate_button->setEnabled(false);
    validate_button->setStyleSheet(validate_button_disabled_style());
    validate_button->setCursor(Qt::PointingHandCursor);
    validate_button->setFont(bold_font(size(24, 36)));
    input_layout->addWidget(validate_button);

    // Comes after the input row is filled, because the box's height is fixed from what its layout
    // holds at this moment.
    add_failure_line(input_and_error_container, input_and_error_layout, size(160, 240), std::nullopt);
    code_validation_layout->addWidget(input_and_error_container);

    add_keyboard(code_validation_layout, code_input, std::nullopt);
    page_layout->addWidget(code_validation_container);

    connect_code_input(header->logoButton);
    if (rfid_button) {
        // Feeds the configured UID into the same handler as a real badge read, so the look-up and
        // its outcomes can be tried without a reader. The setting is read at the click, inside the
        // edge.
        connect_at_edge(rfid_button, &QPushButton::clicked, "handle_uid_read", [this] {
            handle_uid_read({ { QStringLiteral("uid"), settings::required("RFID_DEV_UID") } });
        });
    }
}

void CodeEntryPage::connect_code_input(QPushButton* logo)
{
    connect_at_edge(logo, &QPushButton::clicked, "total_reset_input_code_and_label_error",
        [this] { total_reset_input_code_and_label_error(); });
    // textChanged also fires for setText() and clear(), unlike textEdited, so scanned codes and
    // the emptying at a new visit pass through these two slots as well.
    connect_at_edge(
        code_input, &QLineEdit::textChanged, "enabled_validate_button", [this] { enabled_validate_button(); });
    connect_at_edge(code_input, &QLineEdit::textChanged, "reset_input_code_and_label_error",
        [this] { reset_input_code_and_label_error(); });
    connect_at_edge(
        validate_button, &QPushButton::clicked, "validate_code", [this] { validate_code(code_input->text()); });
}

void CodeEntryPage::refresh_texts(bool reads_by_itself)
{
    // Fetched again at each refresh and before any text is set, since the translator kept from
    // build() may belong to another language.
    translator = app_state->get_translator(section());
    const std::shared_ptr<Translator> global = global_translator();
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    header->titleLabel->setText(
        translator->tr(reads_by_itself ? QStringLiteral("title_scan") : QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    relayout_keyboard();
}

void CodeEntryPage::enabled_validate_button()
{
    // The text is counted as it stands, blanks included.
    gate_validate_button(code_input->text().size(), validate_button_enabled_style(), validate_button_disabled_style());
}

// Leaves the typed code in place despite the name. It runs at every change of the text, so
// clearing the field here would erase each character as it is typed. A running reset timer is left
// running too.
void CodeEntryPage::reset_input_code_and_label_error()
{
    error_label->clear();
    code_input->setStyleSheet(code_input_normal_style());
}

void CodeEntryPage::total_reset_input_code_and_label_error()
{
    reset_input_code_and_label_error();
    // The timer is repeating, as QTimer is by default, so this stop is what makes it fire once per
    // start. An override that drops it would be called again at each interval.
    timer_to_reset_input_and_label_error.stop();
}

// Starts no reset timer: the message stays until the text changes, the logo is tapped or a timer
// started earlier fires.
void CodeEntryPage::on_uid_failure(const QString& error_message)
{
    error_label->setText(error_message);
    code_input->setStyleSheet(code_input_error_style());
}

} // namespace kelta
