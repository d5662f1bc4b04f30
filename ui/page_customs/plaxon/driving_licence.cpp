/*
 * Asks a yes-or-no question about the driving licence, records the answer and moves on to
 * "Fuel_level". The base class builds the question page from style texts that the functions here
 * assemble from the theme. A click goes through handle_yes() or handle_no() to answer(), which
 * stores the result in the state's booking extras and then navigates. build() must come before
 * refresh_ui(), which writes to the widgets it set up.
 */
#include "ui/page_customs/plaxon/driving_licence.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QToolButton>

namespace kelta::plaxon
{

namespace
{

const QString SECTION = QStringLiteral("driving_licence");

// "    selector {", each declaration on a line of its own after eight blanks, "    }", after a first line break.
QString indented_rule(const QString& selector, const StyleDeclarations& declarations)
{
    QString text = QStringLiteral("\n    ") + selector + QStringLiteral(" {\n");
    for (const auto& [name, value] : declarations) {
        text += QStringLiteral("        ") + name + QStringLiteral(": ") + value + QStringLiteral(";\n");
    }
    return text + QStringLiteral("    }\n");
}

// Gives two rules: the normal look, with its declarations in the order of the keys below, then the
// hover look, which changes the background alone. A theme entry therefore needs a nested "hover"
// with a "background".
QString button_style(const ThemeValue& entry)
{
    StyleDeclarations declarations;
    for (const char* key : { "background", "color", "border-radius", "font-size" }) {
        declarations.append({ QString::fromLatin1(key), to_text(entry[key]) });
    }
    // The hover rule follows the first one without a line break of its own before it.
    return indented_rule(QStringLiteral("QToolButton"), declarations)
        + indented_rule(QStringLiteral("QToolButton:hover"),
            { { QStringLiteral("background"), to_text(entry["hover"]["background"]) } })
              .mid(1);
}

} // namespace

QString QUESTION_LABEL_STYLE(const ThemeValue& entry)
{
    StyleDeclarations declarations;
    // The list fixes which theme keys are used and in what order; another key in the entry has no
    // effect until it is added here.
    for (const char* key : { "color", "font-size", "font-weight", "padding" }) {
        declarations.append({ QString::fromLatin1(key), to_text(entry[key]) });
    }
    return indented_rule(QStringLiteral("QLabel"), declarations);
}

QString YES_BUTTON_STYLE(const ThemeValue& entry)
{
    return button_style(entry);
}

// Same rules as for the yes button; the two can look different only through the theme entries
// passed in.
QString NO_BUTTON_STYLE(const ThemeValue& entry)
{
    return button_style(entry);
}

Driving_licence::Driving_licence(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Driving_licence::~Driving_licence() = default;

void Driving_licence::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(SECTION);
    init_ui();
}

void Driving_licence::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];
    const QuestionPage page
        = create_question_page(QStringLiteral("licence_question"), QUESTION_LABEL_STYLE(section["question_label"]),
            YES_BUTTON_STYLE(section["yes_button"]), NO_BUTTON_STYLE(section["no_button"]));
    // The pointers are kept as members because refresh_ui() and the connections below need the
    // widgets after the returned struct is gone.
    question_label = page.question_label;
    yes_button = page.yes_button;
    no_button = page.no_button;

    connect(yes_button, &QToolButton::clicked, this, &Driving_licence::handle_yes);
    connect(no_button, &QToolButton::clicked, this, &Driving_licence::handle_no);
}

void Driving_licence::refresh_ui()
{
    translator = app_state().get_translator(SECTION);
    refresh_header();
    yes_button->setText(translator->tr(QStringLiteral("yes")));
    no_button->setText(translator->tr(QStringLiteral("no")));
    question_label->setText(translator->tr(QStringLiteral("licence_question")));
}

void Driving_licence::handle_yes()
{
    answer(true);
}

void Driving_licence::handle_no()
{
    answer(false);
}

// Both answers take this one path and differ only in the stored value: "no" does not stop the
// customer here.
void Driving_licence::answer(bool holds_licence)
{
    in_slot("answer", [this, holds_licence] {
        // A boolean, not the "True"/"False" texts of the checklists.
        app_state().booking_activities_extras().push_back(JsonValue(JsonValue::Object {
            { QStringLiteral("extra_field"), QStringLiteral("drivingLicence") },
            { QStringLiteral("value"), holds_licence },
        }));
        // Comes after the entry is stored, so if storing throws, the page does not change.
        navigate_to_next_page();
    });
}

void Driving_licence::navigate_to_next_page()
{
    navigate_to(QStringLiteral("Fuel_level"));
}

} // namespace kelta::plaxon
