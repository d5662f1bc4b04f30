/*
 * Offers two picture buttons side by side and goes to "Action" or "Web" according to the one
 * pressed. build() fetches the assets name and the translator first, because init_ui() needs them
 * for the picture paths and the texts. The two buttons share one font and one style text, so a
 * change to either shows on both. refresh_ui() only replaces texts on the widgets init_ui() made
 * and must not run before it.
 */
#include "ui/page_customs/pirrowen/reservation.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/picture_choice.h"
#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::pirrowen
{

namespace
{

const QString SECTION = QStringLiteral("reservation");

} // namespace

Reservation::Reservation(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Reservation::~Reservation() = default;

void Reservation::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(SECTION);
    init_ui();
}

void Reservation::init_ui()
{
    const ThemeValue& theme = page_theme();

    // Each widget and layout is the page's from the start, so that a theme key found missing further on leaves
    // nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    // The buttons sit in a frame of their own so that the background can differ from the header's.
    action_container = new QFrame(this);
    auto* container_layout = new QHBoxLayout(action_container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    container_layout->setSpacing(0);
    // As stored: a value that ends with a semicolon keeps it, none is added.
    action_container->setStyleSheet(
        QStringLiteral("background:") + to_text(theme["reservation"]["reservation_container"]["background"]));
    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    header->setParent(this);
    main_layout->addWidget(header);

    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    button_font.setPointSize(20);
    // Every key of the entry becomes a property, sizes included: the page's sizes are its own.
    action_button_style = convert(theme["actionpage"]["action_button"]["dropoff"]);
    const QString folder = QStringLiteral("ui/assets/img/") + company + QLatin1Char('/');
    // Apart from the picture and the text, this call and the next take the same arguments; the
    // sizes have to be changed in both to keep the buttons alike.
    action_button = create_picture_button(this, folder + QStringLiteral("action.png"), QSize(420, 369), QSize(170, 170),
        translator->tr(QStringLiteral("action_button")), button_font, action_button_style);
    booking_button = create_picture_button(this, folder + QStringLiteral("booking.png"), QSize(420, 369),
        QSize(170, 170), translator->tr(QStringLiteral("booking_button")), button_font, action_button_style);

    // The buttons were created as children of the page; adding them to this layout moves them
    // under action_container.
    container_layout->addWidget(action_button, 0, Qt::AlignCenter);
    container_layout->addWidget(booking_button, 0, Qt::AlignCenter);
    main_layout->addWidget(action_container);
    // Index 1 is action_container, since the header was added first at index 0. The header has no
    // stretch, so the spare height goes to the container; a widget inserted above it would shift
    // the index.
    main_layout->setStretch(1, 2);

    connect(action_button, &QToolButton::clicked, this, [this] { navigate_to(QStringLiteral("Action")); });
    connect(booking_button, &QToolButton::clicked, this, [this] { navigate_to(QStringLiteral("Web")); });
}

void Reservation::refresh_ui()
{
    translator = app_state().get_translator(SECTION);
    // The help button's text comes from the "global" section, the page's other texts from its own.
    const std::shared_ptr<Translator> global = app_state().get_translator(QStringLiteral("global"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    action_button->setText(translator->tr(QStringLiteral("action_button")));
    booking_button->setText(translator->tr(QStringLiteral("booking_button")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
}

} // namespace kelta::pirrowen
