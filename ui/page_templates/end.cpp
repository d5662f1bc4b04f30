/*
 * Shows a closing message under a logo, with two buttons that navigate to "Home" and "Action".
 * build() loads the frame values and then creates the widgets once, reading theme, sizes and logo
 * at that point. refresh_ui() only fetches the translator again and rewrites the three texts, so
 * it needs build() to have run.
 */
#include "ui/page_templates/end.h"

#include "ui/app_state.h"
#include "ui/theme/theme_value.h"
#include "utils/get_dimension.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta
{
namespace
{

// Names both the translator's section and the theme's entry for this page.
const QString SECTION = QStringLiteral("end");

QString button_style(const ThemeValue& button)
{
    return QStringLiteral("background:") + to_text(button[QStringLiteral("background")]) + QStringLiteral(";color:")
        + to_text(button[QStringLiteral("color")]) + QStringLiteral(";border:")
        + to_text(button[QStringLiteral("border")]) + QStringLiteral(";border-radius:")
        + to_text(button[QStringLiteral("border-radius")]) + QLatin1Char(';');
}

} // namespace

void End::build()
{
    // Must run before init_ui(), which uses the translator, company and is_large_screen it sets.
    take_frame(SECTION);
    init_ui();
}

void End::init_ui()
{
    const ThemeValue& theme = page_theme()[SECTION];
    const int margin_value = get_dimension(24, 32, is_large_screen);
    const int margin_top_bottom = get_dimension(90, 120, is_large_screen);
    const int button_height = get_dimension(70, 90, is_large_screen);
    const int button_width = get_dimension(370, 480, is_large_screen);
    const qint64 theme_logo_width = whole_number(theme[QStringLiteral("logo")][QStringLiteral("width")]);
    const qint64 theme_logo_height = whole_number(theme[QStringLiteral("logo")][QStringLiteral("height")]);
    // The large box is 1.3 times the theme's, truncated.
    const int logo_width = int(get_dimension<double>(theme_logo_width, theme_logo_width * 1.3, is_large_screen));
    const int logo_height = int(get_dimension<double>(theme_logo_height, theme_logo_height * 1.3, is_large_screen));

    // Every widget has its parent from the start, so that a theme key found missing part-way leaves nothing behind.
    global_container = new QFrame(this);
    global_container->setStyleSheet(
        QStringLiteral("background: ") + to_text(theme[QStringLiteral("background")]) + ';');
    auto* global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(margin_value, margin_top_bottom, margin_value, margin_top_bottom);

    logo_label = new QLabel(global_container);
    // A relative path, resolved against the process's working directory; company is the asset
    // folder's name.
    const QPixmap logo(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
    // A file that is missing or unreadable gives a null pixmap; the label then stays empty and the
    // rest of the page is built as usual.
    if (!logo.isNull()) {
        // Expanding fills the whole box and may exceed it on one side: a 200 by 100 image in a 130
        // by 130 box becomes 260 by 130.
        logo_label->setPixmap(
            logo.scaled(logo_width, logo_height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    logo_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(logo_label, 0, Qt::AlignCenter);

    end_message = new QLabel(translator->tr(QStringLiteral("end_message")), global_container);
    end_message->setStyleSheet(
        QStringLiteral("color:") + to_text(theme[QStringLiteral("end_message")][QStringLiteral("color")]) + ';');
    end_message->setAlignment(Qt::AlignCenter);
    QFont message_font;
    message_font.setWeight(QFont::DemiBold);
    message_font.setPointSize(get_dimension(24, 32, is_large_screen));
    end_message->setFont(message_font);
    global_layout->addWidget(end_message, 0, Qt::AlignCenter);

    auto* button_layout = new QHBoxLayout();
    global_layout->addLayout(button_layout);
    QFont button_font;
    button_font.setWeight(QFont::Normal);
    button_font.setPointSize(get_dimension(16, 24, is_large_screen));
    // The same key selects the button's text and its theme entry, so a new button needs both. The
    // lambda captures locals by reference and must not outlive this method.
    const auto add_button = [&](const QString& key) {
        auto* button = new QPushButton(translator->tr(key), global_container);
        button->setStyleSheet(button_style(theme[key]));
        button->setMaximumWidth(button_width);
        button->setFixedHeight(button_height);
        button->setFont(button_font);
        button->setCursor(Qt::PointingHandCursor);
        button_layout->addWidget(button);
        return button;
    };
    // The order of these two calls is the order of the buttons in the row.
    back_home_button = add_button(QStringLiteral("back_home_button"));
    open_again_button = add_button(QStringLiteral("open_again_button"));

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->addWidget(global_container);

    connect(back_home_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Home")); });
    connect(open_again_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Action")); });
}

void End::refresh_ui()
{
    // Has to be replaced before the texts below are read, or they would stay in the previous
    // language.
    translator = args().app_state->get_translator(SECTION);
    end_message->setText(translator->tr(QStringLiteral("end_message")));
    back_home_button->setText(translator->tr(QStringLiteral("back_home_button")));
    open_again_button->setText(translator->tr(QStringLiteral("open_again_button")));
}

} // namespace kelta
