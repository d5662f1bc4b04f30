/*
 * Lays out the closing page of a visit and keeps it in step with the application state. build()
 * stores the edition's name and a translator and creates the widgets; refresh_ui() later rewrites
 * the texts and shows or hides the review by the current action. A click on the button passes
 * through at_slot_edge() to go_to_homepage(), which leaves the page and resets the review.
 * refresh_ui() and go_to_homepage() use the widget pointers unchecked, so build() must have run
 * before either.
 */
#include "ui/page_customs/vantrel/end.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/customer_review.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

void End::build()
{
    // Both members are set before init_ui(), which passes the company to the header and takes the
    // first texts from the translator.
    company = args().assets_name;
    translator = args().app_state->get_translator(QStringLiteral("end"));
    init_ui();
}

void End::init_ui()
{
    const ThemeValue& theme = page_theme();
    // The title and instruction colours come from the collection page's theme entry, so a change
    // of colour there shows here too; the background and the button use the "end" entry.
    const ThemeValue& colours = theme[QStringLiteral("open_to_collect")];

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    container = new QFrame(this);
    container->setStyleSheet(
        QStringLiteral("background:") + to_text(theme[QStringLiteral("end")][QStringLiteral("background")]));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);
    container_layout->setContentsMargins(0, 0, 0, 0);

    // The header and the review below are created without a parent; adding them to
    // container_layout makes container their owner.
    header = new Header(theme, company, args().navigate_to, args().app_state);
    // The fixed height includes the top margin of 80 set below, which leaves 140 pixels inside the
    // margins.
    header->setFixedHeight(220);
    header->btn_help->hide();
    header->setContentsMargins(0, 80, 0, 0);

    auto* text_container_and_img = new QFrame(container);
    text_container_and_img->setContentsMargins(0, 24, 0, 24);
    auto* text_layout = new QVBoxLayout(text_container_and_img);
    text_layout->setSpacing(0);

    title = new QLabel(translator->tr(QStringLiteral("title")), text_container_and_img);
    title->setContentsMargins(0, 0, 0, 24);
    title->setStyleSheet(QStringLiteral("color:") + to_text(colours[QStringLiteral("title")][QStringLiteral("color")])
        + QLatin1Char(';'));
    title->setAlignment(Qt::AlignCenter);
    QFont title_font;
    title_font.setPointSize(32);
    title_font.setWeight(QFont::DemiBold);
    title->setFont(title_font);
    text_layout->addWidget(title);

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), text_container_and_img);
    instruction->setStyleSheet(QStringLiteral("color:")
        + to_text(colours[QStringLiteral("instruction")][QStringLiteral("color")]) + QLatin1Char(';'));
    instruction->setAlignment(Qt::AlignCenter);
    QFont instruction_font;
    instruction_font.setPointSize(30);
    instruction->setFont(instruction_font);
    text_layout->addWidget(instruction);

    notice_container = new CustomerReview(theme, args().app_state);
    if (is_small_screen()) {
        // The invitation at its own 24 points and the five stars are wider than the smallest screen.
        QFont smaller = notice_container->inviting_review->font();
        // Only the size of the copied font changes, so the label keeps its family and weight.
        smaller.setPointSize(20);
        notice_container->inviting_review->setFont(smaller);
    }

    back_home = new QPushButton(translator->tr(QStringLiteral("back_home")), container);
    back_home->setStyleSheet(convert(theme[QStringLiteral("end")][QStringLiteral("back_home_button")]));
    back_home->setMinimumWidth(300);
    back_home->setFixedHeight(60);
    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    back_home->setFont(button_font);
    back_home->setCursor(Qt::PointingHandCursor);
    connect(back_home, &QPushButton::clicked, this, [this] {
        at_slot_edge(page_name(), page_name() + QStringLiteral(".go_to_homepage"), [this] { go_to_homepage(); });
    });

    container_layout->addWidget(header);
    container_layout->addWidget(text_container_and_img, 0, Qt::AlignCenter);
    container_layout->addWidget(notice_container, 0, Qt::AlignCenter);
    container_layout->addWidget(back_home, 0, Qt::AlignCenter);
    main_layout->addWidget(container);
}

void End::refresh_ui()
{
    // Asked for again before any text is set, so that the texts come from what the application
    // state gives now and not from the translator kept by build().
    translator = args().app_state->get_translator(QStringLiteral("end"));
    title->setText(translator->tr(QStringLiteral("title")));
    // An absent action compares unequal to "dropoff", so it takes the ordinary instruction and
    // shows the review, as any action other than "dropoff" does.
    const bool dropoff = args().app_state->action() == std::optional<QString>(QStringLiteral("dropoff"));
    instruction->setText(
        translator->tr(dropoff ? QStringLiteral("instruction_dropoff") : QStringLiteral("instruction")));
    notice_container->setVisible(!dropoff);
    notice_container->inviting_review->setText(translator->tr(QStringLiteral("inviting_review")));
    back_home->setText(translator->tr(QStringLiteral("back_home")));
}

void End::go_to_homepage()
{
    // The reset runs after the navigation call returns; if that call throws, the rating stays as
    // it was.
    navigate_to(QStringLiteral("Home"));
    notice_container->enableStarts_and_reset_rating();
}

} // namespace kelta::vantrel
