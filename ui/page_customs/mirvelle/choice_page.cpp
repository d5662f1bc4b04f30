/*
 * Lays out a page with a header above two picture buttons and keeps its texts in the current
 * language. A derived page calls init_choices from its build with the section, styles and choices;
 * a click then passes the button's value to the derived choose(). The section and text keys are
 * stored so that refresh_ui can translate the same widgets again, which means init_choices has to
 * run first.
 */
#include "ui/page_customs/mirvelle/choice_page.h"

#include "ui/app_state.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::mirvelle
{

QString CHOICE_BUTTON_STYLE(const ThemeValue& entry)
{
    // The 64px padding is the one value fixed here; the others come from the theme and need their
    // own units, such as "2px solid red" for the border.
    return QStringLiteral("background:") + to_text(entry["background"]) + QStringLiteral(";border: ")
        + to_text(entry["border"]) + QStringLiteral(";border-radius: ") + to_text(entry["border-radius"])
        + QStringLiteral(";color:") + to_text(entry["color"]) + QStringLiteral(";padding:64px;");
}

void ChoicePage::init_choices(const QString& section, const ThemeValue& container_background, const Choice& left,
    const ThemeValue& left_style, const Choice& right, const ThemeValue& right_style)
{
    m_section = section;
    m_left_key = left.text_key;
    m_right_key = right.text_key;
    translator = args().app_state->get_translator(section);
    const ThemeValue& theme = page_theme();
    const ThemeValue& fonts = theme["settings"]["fonts"];

    // Every widget and layout has its parent from the start, so that a failure part-way leaves nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    action_container = new QFrame(this);
    auto* row = new QHBoxLayout(action_container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    action_container->setStyleSheet(QStringLiteral("background:") + to_text(container_background));

    header = new Header(
        translator->tr(QStringLiteral("title")), theme, args().assets_name, args().navigate_to, args().app_state);
    main_layout->addWidget(header);

    const QFont font(fonts["title-font"].text(), int(whole_number(fonts["title-size"])));
    const auto make = [&](const Choice& choice, const ThemeValue& style) {
        auto* button = make_picture_button(this, style,
            QStringLiteral("ui/assets/img/") + args().assets_name + QLatin1Char('/') + choice.picture,
            translator->tr(choice.text_key), font, CHOICE_BUTTON_STYLE(style));
        // Copied into the click handler, because `choice` refers to an argument that may be gone
        // once init_choices has returned.
        const QString value = choice.value;
        connect(button, &QToolButton::clicked, this, [this, value] {
            at_slot_edge(page_name(), page_name() + QStringLiteral(".choose"), [&] { choose(value); });
        });
        row->addWidget(button, 0, Qt::AlignCenter);
        return button;
    };
    left_button = make(left, left_style);
    right_button = make(right, right_style);

    main_layout->addWidget(action_container);
    // Item 1 is the container and item 0 the header, which has no stretch, so the container takes
    // the spare height. Both have to be in the layout before this index is right.
    main_layout->setStretch(1, 2);
}

void ChoicePage::refresh_ui()
{
    translator = args().app_state->get_translator(m_section);
    // The help text comes from the "global" section and not from the page's own.
    const QString help_text
        = args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    left_button->setText(translator->tr(m_left_key));
    right_button->setText(translator->tr(m_right_key));
    header->update_help_button_text(help_text);
}

} // namespace kelta::mirvelle
