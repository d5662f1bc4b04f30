/*
 * Builds a checklist with one row per configured item and turns the answers into booking extras
 * when the user validates. setup_initial_config gathers the theme section, translator and items
 * through virtual hooks, then init_ui makes the header, the rows and the button from them. Each
 * showing fetches the items again for the current language and relabels the existing rows.
 * Validation appends the answers, runs the hook, navigates and finally clears the choices.
 */
#include "ui/page_templates/check_anomalies.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace kelta
{

namespace
{

// Passed both when the rows are created and when they are refreshed; the two uses must agree.
const QString ROW_PREFIX = QStringLiteral("anomaly_row_");

} // namespace

namespace check_anomalies
{

QString ANOMALIES_FRAME_STYLE(const ThemeValue& section)
{
    return checklist::FRAME_STYLE(section["anomalies_frame"]);
}

QString ANOMALY_LABEL_STYLE(const ThemeValue& section)
{
    return checklist::LABEL_STYLE(section["anomaly_label"]);
}

// The disabled rule changes only the two colours, so size, radius and padding carry over from the
// first rule. The grey background is fixed here, while the disabled text colour must be present in
// the theme under "disabled".
QString VALIDATE_BUTTON_STYLE(const ThemeValue& section)
{
    const ThemeValue& button = section["validate_button"];
    return style_rule(QStringLiteral("QPushButton"),
               {
                   { QStringLiteral("background-color"), to_text(button["background"]) },
                   { QStringLiteral("width"), to_text(button["width"]) },
                   { QStringLiteral("height"), to_text(button["height"]) },
                   { QStringLiteral("color"), to_text(button["color"]) },
                   { QStringLiteral("border-radius"), to_text(button["border-radius"]) },
                   { QStringLiteral("font-size"), to_text(button["font-size"]) },
                   { QStringLiteral("padding"), to_text(button["padding"]) },
               })
        + style_rule(QStringLiteral("QPushButton:disabled"),
            {
                { QStringLiteral("background-color"), QStringLiteral("#D3D3D3") },
                { QStringLiteral("color"), to_text(button["disabled"]["color"]) },
            });
}

} // namespace check_anomalies

Check_anomalies::Check_anomalies(PageArgs args, PageServices services)
    : YesNoChecklist(std::move(args), std::move(services))
{
}

Check_anomalies::~Check_anomalies() = default;

void Check_anomalies::build()
{
    setup_initial_config();
    init_ui();
}

QString Check_anomalies::get_theme_key() const
{
    return QStringLiteral("check_anomalies");
}

QString Check_anomalies::get_translation_key() const
{
    return QStringLiteral("check_anomalies");
}

// Needs the translator to be set. Only the middle string of each item depends on the language: the
// third row reads its label from "anomaly_3" but keeps "Pneus" and "tires" in every language. The
// last strings are the same six fields, in the same order, that the Anomalies page records.
CheckItems Check_anomalies::get_anomalies_config()
{
    return {
        { QStringLiteral("Voyants"), translator->tr(QStringLiteral("anomaly_1")), QStringLiteral("warningLights") },
        { QStringLiteral("Carrosserie"), translator->tr(QStringLiteral("anomaly_2")), QStringLiteral("bodywork") },
        { QStringLiteral("Pneus"), translator->tr(QStringLiteral("anomaly_3")), QStringLiteral("tires") },
        { QStringLiteral("Bruits"), translator->tr(QStringLiteral("anomaly_4")), QStringLiteral("noises") },
        { QStringLiteral("Pare-brise"), translator->tr(QStringLiteral("anomaly_5")), QStringLiteral("windshield") },
        { QStringLiteral("Carte"), translator->tr(QStringLiteral("anomaly_6")), QStringLiteral("card") },
    };
}

// Does nothing by default. An override runs in the same in_slot step as the appending and the
// navigation.
void Check_anomalies::on_before_navigation()
{
}

// The order matters: the section is looked up in full_theme, and the items are worded by the
// translator, so each must be set before its use. Calling the hooks from here rather than from the
// constructor lets the overrides of a derived page take effect. The theme pointers refer to the
// page theme and own nothing.
void Check_anomalies::setup_initial_config()
{
    company = args().assets_name;
    full_theme = &page_theme();
    theme = &(*full_theme)[get_theme_key()];
    translator = app_state().get_translator(get_translation_key());
    anomaly_states.clear();
    ANOMALIES = get_anomalies_config();
}

void Check_anomalies::init_ui()
{
    main_layout = create_main_layout();
    create_header(main_layout);
    create_anomalies_section(main_layout);
}

// The frame is set up before the rows, and the button is added after them so that it sits below
// the last one.
void Check_anomalies::create_anomalies_section(QVBoxLayout* layout)
{
    anomalies_frame = new QFrame(this);
    QVBoxLayout* frame_layout = create_frame(layout, anomalies_frame, check_anomalies::ANOMALIES_FRAME_STYLE(*theme),
        check_anomalies::ANOMALY_LABEL_STYLE(*theme));
    for (const CheckItem& item : ANOMALIES) {
        create_anomaly_row(item.display_text);
    }
    validate_button = create_validate_button();
    frame_layout->addWidget(validate_button, 0, Qt::AlignCenter);
}

QHBoxLayout* Check_anomalies::create_anomaly_row(const QString& display_text)
{
    return create_row(ROW_PREFIX, display_text, check_anomalies::ANOMALY_LABEL_STYLE(*theme), *theme);
}

QPushButton* Check_anomalies::create_validate_button()
{
    QPushButton* button
        = create_validate(translator->tr(QStringLiteral("validate")), check_anomalies::VALIDATE_BUTTON_STYLE(*theme));
    connect(button, &QPushButton::clicked, this, &Check_anomalies::validate_anomalies);
    return button;
}

// The translator is replaced before the items are rebuilt, since get_anomalies_config reads it.
// The whole list is swapped, then the rows already on screen are updated from it.
void Check_anomalies::refresh_ui()
{
    translator = app_state().get_translator(get_translation_key());
    ANOMALIES = get_anomalies_config();
    refresh_rows_and_texts(ROW_PREFIX);
}

// The answers must be appended before the radio buttons are reset, or there would be nothing left
// to record. The reset stands outside the in_slot step and follows it whenever in_slot returns.
void Check_anomalies::validate_anomalies()
{
    in_slot("validate_anomalies", [this] {
        append_answers();
        on_before_navigation();
        navigate_to_next_page({});
    });
    // Navigation first: the page just left, or the one still shown, is cleared.
    reset_radio_buttons();
}

void Check_anomalies::navigate_to_next_page(const JsonValue::Object& context)
{
    const QStringList possible_pages = get_next_pages(page_name(), context);
    // Printed before the emptiness check, so a journey with no next page is reported too. The
    // flush makes the line appear at once even when standard output is a pipe or a file and
    // therefore buffered.
    std::printf("possible_pages %s\n", qUtf8Printable(to_text(possible_pages)));
    std::fflush(stdout);
    // Only the first name counts: with "A" and "B" the page goes to "A". With an empty list the
    // current page stays on show.
    if (!possible_pages.isEmpty()) {
        navigate_to(possible_pages.first());
    }
}

} // namespace kelta
