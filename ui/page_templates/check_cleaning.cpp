/*
 * Asks a yes-or-no question per cleanliness item and records the answers as booking extras. The
 * constructor stores the choices of the derived page, and build() later resolves them into a theme
 * section, a translator and a list of rows. Each showing rewrites the row texts by position from
 * the current translator. Validation records and clears the answers before it asks for the next
 * page.
 */
#include "ui/page_templates/check_cleaning.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta
{

namespace
{

const QString ROW_PREFIX = QStringLiteral("proprete_row_");

} // namespace

namespace check_cleaning
{

QString PROPRETE_FRAME_STYLE(const ThemeValue& section)
{
    return checklist::FRAME_STYLE(section["cleaning_frame"]);
}

QString PROPRETE_LABEL_STYLE(const ThemeValue& section)
{
    return checklist::LABEL_STYLE(section["cleaning_label"]);
}

// Lengths go through px() and colours through to_text(), so a new property needs the helper that
// fits its kind. The bold weight and the grey disabled background are fixed here and cannot be
// themed.
QString VALIDATE_BUTTON_STYLE(const ThemeValue& section)
{
    using checklist::px;
    const ThemeValue& button = section["validate_button"];
    return style_rule(QStringLiteral("QPushButton"),
               {
                   { QStringLiteral("background-color"), to_text(button["background"]) },
                   { QStringLiteral("width"), px(button["width"]) },
                   { QStringLiteral("height"), px(button["height"]) },
                   { QStringLiteral("color"), to_text(button["color"]) },
                   { QStringLiteral("border-radius"), px(button["border-radius"]) },
                   { QStringLiteral("font-size"), px(button["font-size"]) },
                   { QStringLiteral("padding"), px(button["padding"]) },
                   { QStringLiteral("font-weight"), QStringLiteral("bold") },
               })
        + style_rule(QStringLiteral("QPushButton:disabled"),
            {
                { QStringLiteral("background-color"), QStringLiteral("#D3D3D3") },
                { QStringLiteral("color"), to_text(button["disabled"]["color"]) },
            });
}

} // namespace check_cleaning

// The middle string is a translation key at this point, not a text to show. setup_initial_config
// replaces it with the translated text.
CheckItems car_cleaning_items()
{
    return {
        { QStringLiteral("Propreté intérieure"), QStringLiteral("cleaning_1"), QStringLiteral("cleaningInside") },
        { QStringLiteral("Propreté extérieure"), QStringLiteral("cleaning_2"), QStringLiteral("cleaningOutside") },
    };
}

// An absent list and an empty one differ: std::nullopt selects the car items during build(), while
// an empty list is kept and gives no rows. In the initialisers, the name inside the parentheses is
// the parameter and the one outside is the member.
CheckCleaning::CheckCleaning(PageArgs args, PageServices services, std::optional<CheckItems> cleaning_items,
    QString translator_key, QString object_type)
    : YesNoChecklist(std::move(args), std::move(services))
    , translator_key(std::move(translator_key))
    , object_type(std::move(object_type))
    , m_cleaning_items(std::move(cleaning_items))
{
}

CheckCleaning::~CheckCleaning() = default;

void CheckCleaning::build()
{
    setup_initial_config();
    init_ui();
}

// Reads full_theme, so it may only be called once that pointer is set. With object_type "bike" it
// looks for "check_bike_cleaning" and uses "check_cleaning" if the theme has no such section.
QString CheckCleaning::get_theme_key() const
{
    const QString own = QStringLiteral("check_") + object_type + QStringLiteral("_cleaning");
    return full_theme->contains(own) ? own : QStringLiteral("check_cleaning");
}

// full_theme comes before get_theme_key, which searches it, and the translator comes before the
// loop that uses it.
void CheckCleaning::setup_initial_config()
{
    company = args().assets_name;
    full_theme = &page_theme();
    section = &(*full_theme)[get_theme_key()];
    translator = app_state().get_translator(translator_key);
    proprete_states.clear();
    if (m_cleaning_items) {
        // The list is copied, so later changes to the row texts leave the stored one as it was
        // passed. Its texts are used unchanged until refresh_ui rewrites them.
        CLEANING_ITEMS = *m_cleaning_items;
    } else {
        CLEANING_ITEMS = car_cleaning_items();
        // Iterates by reference because each key is overwritten with its translation in place.
        for (CheckItem& item : CLEANING_ITEMS) {
            item.display_text = translator->tr(item.display_text);
        }
    }
}

void CheckCleaning::init_ui()
{
    main_layout = create_main_layout();
    create_header(main_layout);
    create_proprete_section(main_layout);
}

void CheckCleaning::create_proprete_section(QVBoxLayout* layout)
{
    QVBoxLayout* frame_layout = create_frame(layout, new QFrame(this), check_cleaning::PROPRETE_FRAME_STYLE(*section),
        check_cleaning::PROPRETE_LABEL_STYLE(*section));
    for (const CheckItem& item : CLEANING_ITEMS) {
        create_proprete_row(item.display_text);
    }
    // Sets the button 100 pixels apart from the last row.
    frame_layout->addSpacing(100);
    validate_button = create_validate_button();
    frame_layout->addWidget(validate_button, 0, Qt::AlignCenter);
}

QHBoxLayout* CheckCleaning::create_proprete_row(const QString& display_text)
{
    return create_row(ROW_PREFIX, display_text, check_cleaning::PROPRETE_LABEL_STYLE(*section), *section);
}

QPushButton* CheckCleaning::create_validate_button()
{
    QPushButton* button = create_validate(QStringLiteral("Valider"), check_cleaning::VALIDATE_BUTTON_STYLE(*section));
    connect(button, &QPushButton::clicked, this, &CheckCleaning::validate_proprete);
    return button;
}

// Position 0 takes "cleaning_1", position 1 takes "cleaning_2", so a list of three items also
// needs "cleaning_3" in the translation section. Texts passed to the constructor are replaced as
// well.
void CheckCleaning::refresh_ui()
{
    translator = app_state().get_translator(translator_key);
    // The row keys come from the positions, whatever text an item held before.
    for (std::size_t i = 0; i < CLEANING_ITEMS.size(); ++i) {
        CLEANING_ITEMS[i].display_text = translator->tr(QStringLiteral("cleaning_") + QString::number(i + 1));
    }
    refresh_rows_and_texts(ROW_PREFIX);
}

// The answers are appended first because the reset discards them. The button is then disabled, and
// navigation comes last, so the page is already back in its unanswered state when another one is
// shown.
void CheckCleaning::validate_proprete()
{
    in_slot("validate_proprete", [this] {
        append_answers();
        reset_radio_buttons();
        validate_button->setEnabled(false);
        navigate_to_next_page();
    });
}

// The context is empty, so the answers given here are not passed along to choose the route.
void CheckCleaning::navigate_to_next_page()
{
    go_to_first_next_page(JsonValue::Object {});
}

} // namespace kelta
