#include "ui/page_customs/tollaby/drop_off.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::tollaby
{

namespace
{

const QString SECTION = QStringLiteral("drop_off");

QString button_style(const ThemeValue& entry)
{
    return QStringLiteral("background:") + to_text(entry["background"]) + QStringLiteral(";color:")
        + to_text(entry["color"]) + QStringLiteral(";border:") + to_text(entry["border"]);
}

} // namespace

Drop_off::Drop_off(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Drop_off::~Drop_off() = default;

void Drop_off::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(SECTION);
    init_ui();
}

void Drop_off::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];

    // Each widget is the page's from the start, so that a theme key found missing further on leaves nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    global_container = new QFrame(this);
    main_layout->addWidget(global_container);
    global_container->setStyleSheet(QStringLiteral("background: ") + to_text(section["background"]) + QLatin1Char(';'));
    auto* global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(24, 90, 24, 90);

    logo_label = new QLabel(global_container);
    const QSize logo_box(int(whole_number(section["logo"]["width"])), int(whole_number(section["logo"]["height"])));
    const QPixmap logo(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
    if (!logo.isNull()) {
        logo_label->setPixmap(logo.scaled(logo_box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    logo_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(logo_label, 0, Qt::AlignCenter);

    drop_off_message = new QLabel(global_container);
    drop_off_message->setStyleSheet(
        QStringLiteral("color:") + to_text(section["drop_off_message"]["color"]) + QLatin1Char(';'));
    drop_off_message->setAlignment(Qt::AlignCenter);
    drop_off_message->setWordWrap(false);
    QFont drop_off_message_font;
    drop_off_message_font.setWeight(QFont::DemiBold);
    drop_off_message_font.setPointSize(24);
    drop_off_message->setFont(drop_off_message_font);
    global_layout->addWidget(drop_off_message, 0, Qt::AlignCenter);

    auto* button_layout = new QHBoxLayout();
    global_layout->addLayout(button_layout);
    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    const auto make_button = [&](const QString& text_key, const QString& style) {
        auto* button = new QPushButton(translator->tr(text_key), global_container);
        button->setStyleSheet(style);
        button->setMaximumWidth(370);
        button->setFixedHeight(70);
        button->setFont(button_font);
        button->setCursor(Qt::PointingHandCursor);
        button_layout->addWidget(button);
        return button;
    };
    back_button = make_button(QStringLiteral("back_button"), button_style(section["back_button"]) + QLatin1Char(';'));
    call_assistance_button = make_button(QStringLiteral("call_assistance"), button_style(section["call_assistance"]));

    connect(back_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Action")); });
    connect(call_assistance_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Help")); });
}

void Drop_off::refresh_ui()
{
    translator = app_state().get_translator(SECTION);
    drop_off_message->setText(translator->tr(QStringLiteral("drop_off_message")));
    call_assistance_button->setText(translator->tr(QStringLiteral("call_assistance")));
    back_button->setText(translator->tr(QStringLiteral("back_button")));
}

} // namespace kelta::tollaby
