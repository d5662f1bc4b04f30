/*
 * Sends the customer to the web for a booking by showing a QR code among three messages, with a
 * button back to "Home". build() sets the company and the translator, which init_ui() uses for the
 * picture's path and the texts. The widgets are stacked in the order in which init_ui() adds them,
 * so moving a call there moves it on screen. refresh_ui() changes the four texts and leaves the
 * picture alone.
 */
#include "ui/page_customs/pirrowen/web.h"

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

namespace kelta::pirrowen
{

// Stands outside the unnamed namespace because the header declares it extern; that declaration
// gives this constant external linkage, which a const at namespace level would otherwise lack.
const QString QR_CODE_PICTURE = QStringLiteral("booking_qr_code.png");

namespace
{

const QString SECTION = QStringLiteral("web");

QFont font_of(int point_size, bool demi_bold)
{
    QFont font;
    // A size of 0 means "keep the default size": Qt refuses a point size of zero or less with a
    // warning, so it is not passed on.
    if (point_size > 0) {
        font.setPointSize(point_size);
    }
    if (demi_bold) {
        font.setWeight(QFont::DemiBold);
    }
    return font;
}

} // namespace

Web::Web(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Web::~Web() = default;

void Web::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(SECTION);
    init_ui();
}

void Web::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];

    // Each widget and layout is the page's from the start, so that a theme key found missing further on leaves
    // nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    global_container = new QFrame(this);
    main_layout->addWidget(global_container);
    global_container->setStyleSheet(QStringLiteral("background:") + to_text(section["background"]));
    auto* global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(24, 64, 24, 90);

    // Creates a message and adds it to the layout at once, so the place of each call decides the
    // place of the message. The captures are references to locals, valid only while init_ui()
    // runs.
    const auto add_message = [&](const QString& key, const QFont& font) {
        auto* label = new QLabel(translator->tr(key), global_container);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);
        global_layout->addWidget(label, 0, Qt::AlignCenter);
        return label;
    };
    booking_message = add_message(QStringLiteral("booking_message"), font_of(24, true));
    scan_message = add_message(QStringLiteral("scan_message"), font_of(24, false));

    auto* code_qr_label = new QLabel(global_container);
    code_qr_label->setContentsMargins(0, 0, 0, 12);
    const QPixmap code(QStringLiteral("ui/assets/img/") + company + QLatin1Char('/') + QR_CODE_PICTURE);
    // A picture that is absent or unreadable gives a null pixmap; the label then stays empty and
    // the rest of the page still works.
    if (!code.isNull()) {
        // With this mode 170 x 170 is the least size, not the greatest: a 300 x 600 picture
        // becomes 170 x 340. A square one becomes exactly 170 x 170.
        code_qr_label->setPixmap(
            code.scaled(QSize(170, 170), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    code_qr_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(code_qr_label, 0, Qt::AlignCenter);

    site_message = add_message(QStringLiteral("site_message"), font_of(24, true));

    auto* button_layout = new QHBoxLayout();
    global_layout->addLayout(button_layout);
    back_home_button = new QPushButton(translator->tr(QStringLiteral("back_home_button")), global_container);
    back_home_button->setStyleSheet(QStringLiteral("background:") + to_text(section["back_home_button"]["background"])
        + QStringLiteral(";color:") + to_text(section["back_home_button"]["color"]) + QLatin1Char(';'));
    back_home_button->setFont(font_of(0, true));
    back_home_button->setFixedSize(370, 70);
    back_home_button->setCursor(Qt::PointingHandCursor);
    button_layout->addWidget(back_home_button);

    connect(back_home_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Home")); });
}

void Web::refresh_ui()
{
    // One translator is enough here: this page has no header, so there is no help button text to
    // fetch from "global".
    translator = app_state().get_translator(SECTION);
    booking_message->setText(translator->tr(QStringLiteral("booking_message")));
    site_message->setText(translator->tr(QStringLiteral("site_message")));
    scan_message->setText(translator->tr(QStringLiteral("scan_message")));
    back_home_button->setText(translator->tr(QStringLiteral("back_home_button")));
}

} // namespace kelta::pirrowen
