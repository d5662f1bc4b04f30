/*
 * Lays out a page of three bands, header, greeting and two picture buttons, and turns a tap into
 * an action name for navigate_to_next_page. init_ui builds the bands from top to bottom and stores
 * the widgets whose texts change. refresh_ui later fetches the translators again and rewrites
 * those texts in place, so it must follow init_ui. Sizes come in pairs, the first for the smallest
 * screen.
 */
#include "ui/page_customs/vantrel/action.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{
namespace
{

QFont bold(int point_size)
{
    QFont font;
    font.setPointSize(point_size);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

void Action::init_ui()
{
    // The company name and the translator have to be set before this runs, as the header, the
    // greeting and the buttons all read them.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    header = create_header();
    main_layout->addWidget(header);
    main_layout->addWidget(create_greeting_section());

    action_container = new QFrame(this);
    action_container->setStyleSheet(QStringLiteral("background:")
        + to_text(page_theme()[QStringLiteral("actionpage")][QStringLiteral("action_container")]
                              [QStringLiteral("background")]));
    auto* action_layout = new QHBoxLayout();
    // Tighter on the smallest screen, where the written margins leave the buttons no room.
    action_layout->setContentsMargins(200, on_small_screen(20, 50), 200, on_small_screen(20, 30));
    action_layout->setSpacing(36);
    create_vantrel_buttons(action_layout);
    action_container->setLayout(action_layout);
    main_layout->addWidget(action_container);
}

Header* Action::create_header()
{
    return new Header(page_theme(), company, args().navigate_to, args().app_state);
}

QFrame* Action::create_greeting_section()
{
    auto* band = new QFrame(this);
    auto* band_layout = new QVBoxLayout();
    band_layout->setSpacing(32);
    band->setLayout(band_layout);
    // The band keeps this height whatever the page's size; the two lines inside have equal stretch
    // and share it.
    band->setFixedHeight(130);
    band->setContentsMargins(0, 0, 0, 0);
    band->setStyleSheet(QStringLiteral("background:#FFF; color:#000;"));
    greeting = new QLabel(translator->tr(QStringLiteral("greeting")), band);
    greeting->setFont(bold(28));
    visit_purpose = new QLabel(translator->tr(QStringLiteral("visit_purpose")), band);
    visit_purpose->setFont(bold(20));
    band_layout->addWidget(greeting, 1, Qt::AlignCenter);
    band_layout->addWidget(visit_purpose, 1, Qt::AlignCenter);
    return band;
}

void Action::create_vantrel_buttons(QHBoxLayout* layout)
{
    // Filled before the first call of `make`, which gives this same text to both buttons.
    action_btn_style = convert(page_theme()[QStringLiteral("actionpage")][QStringLiteral("action_button")]);
    // Square buttons of 300 pixels, 220 on the smallest screen.
    const int side = on_small_screen(220, 300);
    const int icon = on_small_screen(110, 150);
    // `make` may capture the local sizes and the layout by reference because it is called only
    // within this function. The click handler outlives the function, so it holds its own copy of
    // `action`.
    const auto make = [&](const char* picture, const char* key, const QString& action) {
        auto* button = new QToolButton(this);
        button->setFixedSize(side, side);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, action] {
            at_slot_edge(page_name(), page_name() + QStringLiteral(".navigate_to_next_page"),
                [&] { navigate_to_next_page(action); });
        });
        // The picture names begin with a slash because nothing else separates them from the
        // company: company "x" gives "ui/assets/img/x/depot.png".
        button->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QLatin1String(picture)));
        button->setIconSize(QSize(icon, icon));
        button->setText(translator->tr(QString::fromLatin1(key)));
        button->setFont(bold(20));
        button->setStyleSheet(action_btn_style);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        layout->addWidget(button, 0, Qt::AlignCenter);
        return button;
    };
    // The order of the calls is the order on screen, in the layout's direction. The second button
    // is "collect" in its text key but passes "checkout" as its action, so the two words are not
    // interchangeable.
    dropoff_button = make("/depot.png", "dropoff_button", QStringLiteral("dropoff"));
    collect_button = make("/retrait.png", "collect_button", QStringLiteral("checkout"));
}

void Action::refresh_ui()
{
    // Replaces the translator kept by the page, so the texts below come from the language in force
    // now; the styles and the pictures are left as built.
    translator = args().app_state->get_translator(QStringLiteral("action"));
    const std::shared_ptr<Translator> global = args().app_state->get_translator(QStringLiteral("global"));
    dropoff_button->setText(translator->tr(QStringLiteral("dropoff_button")));
    collect_button->setText(translator->tr(QStringLiteral("collect_button")));
    greeting->setText(translator->tr(QStringLiteral("greeting")));
    visit_purpose->setText(translator->tr(QStringLiteral("visit_purpose")));
    // The help text is in the "global" section, so it needs the second translator.
    header->btn_help->setText(global->tr(QStringLiteral("help_button")));
}

} // namespace kelta::vantrel
