#include "ui/page_customs/trenmor/error_message.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/trenmor/logo_frame.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::trenmor
{
namespace
{

const QString SECTION = QStringLiteral("error_message");

} // namespace

Error_message::Error_message(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Error_message::~Error_message() = default;

void Error_message::build()
{
    page_theme();
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void Error_message::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];
    const ThemeValue& button = section[QStringLiteral("button")];
    QVBoxLayout* layout = add_logo_frame(this, section, company, 90, global_container);
    layout->addStretch();

    error_message = new QLabel(translator->tr(QStringLiteral("error_message")), global_container);
    error_message->setStyleSheet(
        QStringLiteral("color: ") + to_text(section[QStringLiteral("message")]["color"]) + QLatin1Char(';'));
    error_message->setAlignment(Qt::AlignCenter);
    error_message->setFont(page_font(24, QFont::DemiBold));
    layout->addWidget(error_message, 0, Qt::AlignCenter);
    layout->addStretch();

    advice_message = new QLabel(translator->tr(QStringLiteral("advice")), global_container);
    advice_message->setStyleSheet(
        QStringLiteral("color: ") + to_text(section[QStringLiteral("advice")]["color"]) + QLatin1Char(';'));
    advice_message->setAlignment(Qt::AlignCenter);
    advice_message->setFont(page_font(16));
    layout->addWidget(advice_message, 0, Qt::AlignCenter);
    layout->addStretch();

    return_button = new QPushButton(translator->tr(QStringLiteral("return_button")), global_container);
    return_button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                       "padding: 15px 30px; }")
            .arg(to_text(button[QStringLiteral("background")]), to_text(button[QStringLiteral("color")])));
    return_button->setFont(page_font(16, QFont::DemiBold));
    layout->addWidget(return_button, 0, Qt::AlignCenter);

    connect(return_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Lockers")); });
}

void Error_message::refresh_ui()
{
    translator = args().app_state->get_translator(SECTION);
    error_message->setText(translator->tr(QStringLiteral("message")));
    advice_message->setText(translator->tr(QStringLiteral("advice")));
    return_button->setText(translator->tr(QStringLiteral("back_button")));
}

} // namespace kelta::trenmor
