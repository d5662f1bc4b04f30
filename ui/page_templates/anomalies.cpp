/*
 * Shows a single question with two buttons, both of which end in catch_action. That method appends
 * a fixed set of records to the booking extras in the application state and then navigates with
 * the answer as context. build() creates the widgets, and refresh_ui() only rewrites their texts,
 * so build() has to come first.
 */
#include "ui/page_templates/anomalies.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"

#include <QLabel>
#include <QToolButton>

namespace kelta
{

namespace
{

// The anomaly fields of the checklist, in its order.
const QStringList ANOMALY_KEYS = { QStringLiteral("warningLights"), QStringLiteral("bodywork"), QStringLiteral("tires"),
    QStringLiteral("noises"), QStringLiteral("windshield"), QStringLiteral("card") };

// Shared by both answers. The hover rule sets the background alone; colour, radius and font size
// still come from the first rule while the pointer is over the button.
QString button_style(const ThemeValue& entry)
{
    return style_rule(QStringLiteral("QToolButton"),
               {
                   { QStringLiteral("background"), to_text(entry["background"]) },
                   { QStringLiteral("color"), to_text(entry["color"]) },
                   { QStringLiteral("border-radius"), to_text(entry["border-radius"]) },
                   { QStringLiteral("font-size"), to_text(entry["font-size"]) },
               })
        + style_rule(QStringLiteral("QToolButton:hover"),
            { { QStringLiteral("background"), to_text(entry["hover"]["background"]) } });
}

} // namespace

namespace anomalies
{

QString QUESTION_LABEL_STYLE(const ThemeValue& entry)
{
    return style_rule(QStringLiteral("QLabel"),
        {
            { QStringLiteral("color"), to_text(entry["color"]) },
            { QStringLiteral("font-size"), to_text(entry["font-size"]) },
            { QStringLiteral("font-weight"), to_text(entry["font-weight"]) },
            { QStringLiteral("padding"), to_text(entry["padding"]) },
        });
}

// Yes and no have the same structure and differ only by the theme entry passed in. A property
// added to button_style must therefore exist in both entries.
QString YES_BUTTON_STYLE(const ThemeValue& entry)
{
    return button_style(entry);
}

QString NO_BUTTON_STYLE(const ThemeValue& entry)
{
    return button_style(entry);
}

} // namespace anomalies

Anomalies::Anomalies(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Anomalies::~Anomalies() = default;

// Returns a reference into the page theme, not a copy.
const ThemeValue& Anomalies::anomalies_theme() const
{
    return page_theme()[QStringLiteral("anomalies")];
}

void Anomalies::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("anomalies"));
    init_ui();
}

void Anomalies::init_ui()
{
    const ThemeValue& section = anomalies_theme();
    const QuestionPage page = create_question_page(QStringLiteral("anomaly_question"),
        anomalies::QUESTION_LABEL_STYLE(section["question_label"]), anomalies::YES_BUTTON_STYLE(section["yes_button"]),
        anomalies::NO_BUTTON_STYLE(section["no_button"]));
    // Kept as fields because refresh_ui retitles these same widgets, which leaves the click
    // connections below in place.
    question_label = page.question_label;
    yes_button = page.yes_button;
    no_button = page.no_button;

    connect(yes_button, &QToolButton::clicked, this, &Anomalies::handle_yes_action);
    connect(no_button, &QToolButton::clicked, this, &Anomalies::handle_no_action);
}

// Fetches the translator again before any text is read, so a language changed since the last
// showing takes effect.
void Anomalies::refresh_ui()
{
    translator = app_state().get_translator(QStringLiteral("anomalies"));
    refresh_header();
    yes_button->setText(translator->tr(QStringLiteral("yes")));
    no_button->setText(translator->tr(QStringLiteral("no")));
    question_label->setText(translator->tr(QStringLiteral("anomaly_question")));
}

void Anomalies::handle_yes_action()
{
    catch_action(QStringLiteral("yes"));
}

void Anomalies::handle_no_action()
{
    catch_action(QStringLiteral("no"));
}

// The records are appended before navigating, so they are already in the state when the next page
// is chosen. The list is only added to here, and entries from earlier pages stay. The action is
// captured by reference, so the lambda has to run before this method returns.
void Anomalies::catch_action(const QString& action)
{
    in_slot("catch_action", [this, &action] {
        // The same six records for either answer: the answer itself travels in the navigation context.
        for (const QString& key : ANOMALY_KEYS) {
            app_state().booking_activities_extras().push_back(activity_extra(key, QStringLiteral("False")));
        }
        navigate_to_next_page(JsonValue::Object { { QStringLiteral("user_action"), action } });
    });
}

// The context decides the route: {"user_action": "yes"} and {"user_action": "no"} can lead to
// different pages.
void Anomalies::navigate_to_next_page(const JsonValue::Object& context)
{
    go_to_first_next_page(context);
}

} // namespace kelta
