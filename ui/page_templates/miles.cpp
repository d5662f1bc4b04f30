/*
 * Turns the digits typed on a keypad into one entry of the application state's booking extras,
 * then moves the journey on. The widgets made in init_ui() stay for later showings, where
 * refresh_ui() renews only the translator, the header and the empty display.
 */
#include "ui/page_templates/miles.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/numeric.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta
{

Miles::Miles(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Miles::~Miles() = default;

void Miles::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("miles"));
    // Must come before reset_display(), which dereferences the keypad created here.
    init_ui();
    reset_display();
}

void Miles::init_ui()
{
    QVBoxLayout* main_layout = create_main_layout();

    numeric_keyboard = new NumericKeyboard(page_theme()[QStringLiteral("miles")][QStringLiteral("numeric_keyboard")]);
    // The page's child at once: the header, made next, may still fail.
    numeric_keyboard->setParent(this);
    numeric_keyboard->setContentsMargins(350, 0, 350, 0);
    if (is_small_screen()) {
        numeric_keyboard->make_compact();
    }

    main_layout->addWidget(create_page_header());
    main_layout->addWidget(numeric_keyboard);
    // Index 1 is the keypad while the header is the only item before it; another widget added
    // above would take this stretch instead.
    main_layout->setStretch(1, 2);

    connect(numeric_keyboard->submit_button, &QPushButton::clicked, this, &Miles::submit_miles);
    // After the header's own return to Home.
    connect(header->logoButton, &QPushButton::clicked, this, &Miles::reset_display);
}

void Miles::refresh_ui()
{
    translator = app_state().get_translator(QStringLiteral("miles"));
    refresh_header();
    reset_display();
}

void Miles::submit_miles()
{
    in_slot("submit_miles", [this] {
        // Text is joined, not parsed: "007" gives "007Km", and an empty display gives "Km".
        const QString mileage = numeric_keyboard->display->text() + QStringLiteral("Km");
        // Appended before navigating, so the entry is already in the shared extras when the next
        // page opens; a second submit adds another entry rather than replacing the first.
        app_state().booking_activities_extras().push_back(activity_extra(QStringLiteral("mileage"), mileage));
        numeric_keyboard->display->clear();
        navigate_to_next_page();
    });
}

void Miles::reset_display()
{
    numeric_keyboard->display->clear();
}

void Miles::navigate_to_next_page()
{
    go_to_first_next_page(JsonValue::Object {});
}

} // namespace kelta
