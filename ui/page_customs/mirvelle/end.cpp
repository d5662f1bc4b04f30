/*
 * Shows the closing page of a transaction and leads on from it by two buttons. build fetches the
 * assets name and the translator, then init_ui creates the widgets from the theme, and getMessages
 * picks the two texts. refresh_ui later rewrites the texts on the same widgets, so build must have
 * run first: until then the label and button pointers are null. The user type and the action are
 * read from the application state at each choice of messages and are not kept here.
 */
#include "ui/page_customs/mirvelle/end.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::mirvelle
{
namespace
{

// Names both the theme section and the translator section of the page, so the two have to keep the
// same key.
const QString SECTION = QStringLiteral("end");

// The result ends without a semicolon, for example "background:white;color:black;border:none",
// which Qt accepts for a last declaration; a caller that appends more has to add the semicolon
// first.
QString button_style(const ThemeValue& look)
{
    return QStringLiteral("background:") + to_text(look["background"]) + QStringLiteral(";color:")
        + to_text(look["color"]) + QStringLiteral(";border:") + to_text(look["border"]);
}

// Starts from the application's font, so family and size follow it. Zero or a negative size, the
// default included, keeps the application's size, as Qt refuses a point size that is not positive.
QFont default_font(QFont::Weight weight, int point_size = -1)
{
    QFont font = QApplication::font();
    font.setWeight(weight);
    if (point_size > 0) {
        font.setPointSize(point_size);
    }
    return font;
}

} // namespace

End::End(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

End::~End() = default;

// The order matters: init_ui uses company for the logo's path and translator for the texts.
void End::build()
{
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void End::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];

    global_container = new QFrame(this);
    global_container->setStyleSheet(QStringLiteral("background: ") + to_text(section["background"]) + u';');
    auto* global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(24, 90, 24, 90);

    auto* logo_label = new QLabel(global_container);
    const ThemeValue& logo = section["logo"];
    const QPixmap picture(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
    // A missing or unreadable picture leaves the label empty and the page is still built.
    if (!picture.isNull()) {
        // Expanding means the theme's box is covered, not a limit: a picture of 400 by 100 for a
        // box of 200 by 100 stays 400 by 100, wider than the box.
        logo_label->setPixmap(picture.scaled(int(whole_number(logo["width"])), int(whole_number(logo["height"])),
            Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    logo_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(logo_label, 0, Qt::AlignCenter);

    end_message = new QLabel(global_container);
    end_message->setStyleSheet(QStringLiteral("color:") + to_text(section["end_message"]["color"]) + u';');
    end_message->setAlignment(Qt::AlignCenter);
    end_message->setFont(default_font(QFont::DemiBold, 24));
    global_layout->addWidget(end_message, 0, Qt::AlignCenter);

    customer_service_message = new QLabel(global_container);
    customer_service_message->setStyleSheet(
        QStringLiteral("color:") + to_text(section["customer_service_message"]["color"]) + u';');
    customer_service_message->setAlignment(Qt::AlignCenter);
    customer_service_message->setFont(default_font(QFont::Normal, 20));
    global_layout->addWidget(customer_service_message, 0, Qt::AlignTop);

    // Writes to both labels, so it can be called only once they exist.
    getMessages();

    auto* button_layout = new QHBoxLayout();
    const QFont button_font = default_font(QFont::DemiBold);
    const auto make_button = [&](const char* key, const QString& style, const QString& target) {
        auto* button = new QPushButton(translator->tr(QString::fromLatin1(key)), global_container);
        button->setStyleSheet(style);
        button->setMaximumWidth(370);
        button->setFixedHeight(70);
        button->setFont(button_font);
        button->setCursor(Qt::PointingHandCursor);
        // The target is captured by value because the click comes long after init_ui, and its
        // local variables, are gone.
        connect(button, &QPushButton::clicked, this, [this, target] { navigate_to(target); });
        button_layout->addWidget(button);
        return button;
    };
    back_home_button
        = make_button("back_home_button", button_style(section["back_home_button"]), QStringLiteral("Home"));
    open_again_button
        = make_button("open_again_button", button_style(section["open_again_button"]) + u';', QStringLiteral("Action"));
    global_layout->addLayout(button_layout);

    auto* main_layout = new QVBoxLayout(this);
    main_layout->addWidget(global_container);
    main_layout->setContentsMargins(0, 0, 0, 0);
}

// Two yes-or-no questions give four pairs. Whatever is not "customer" is treated as the other kind
// of user, and whatever is not "checkout" as the opposite action, so there is no error case. A
// customer with "checkout" gets "thanks_for_visiting" and "mirvelle_consumer_service"; another
// user with the same action gets "thanks" and "repair_start".
void End::getMessages()
{
    const AppState& state = *args().app_state;
    const bool customer = state.user_type() == QStringLiteral("customer");
    const bool checkout = state.action() == QStringLiteral("checkout");
    QString end_key;
    QString service_key;
    if (customer) {
        end_key = checkout ? QStringLiteral("thanks_for_visiting") : QStringLiteral("vehicle_dropped");
        service_key = checkout ? QStringLiteral("mirvelle_consumer_service") : QStringLiteral("sms_information");
    } else {
        end_key = QStringLiteral("thanks");
        service_key = checkout ? QStringLiteral("repair_start") : QStringLiteral("repair_end");
    }
    end_message->setText(translator->tr(end_key));
    customer_service_message->setText(translator->tr(service_key));
}

void End::refresh_ui()
{
    // Fetched again before the first text is set, since the one held since the last showing may no
    // longer be the state's current translator. The messages are chosen anew as well, as the user
    // type and action can differ from one showing to the next.
    translator = args().app_state->get_translator(SECTION);
    back_home_button->setText(translator->tr(QStringLiteral("back_home_button")));
    open_again_button->setText(translator->tr(QStringLiteral("open_again_button")));
    getMessages();
}

} // namespace kelta::mirvelle
