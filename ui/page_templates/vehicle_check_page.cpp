/*
 * Provides the common parts of pages that ask for a level or a yes or no, and moves them on to the
 * next page. create_level_page() and create_question_page() both install the page's layout and set
 * the header member, so a page uses one of them, once. Both read the translator and company
 * members, which must be set beforehand. The answer buttons are returned unconnected, for the
 * caller to wire up, and in_slot() wraps the work such a click starts.
 */
#include "ui/page_templates/vehicle_check_page.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/jauge.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/virtual_keyboard_form.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta
{

// A field "level" with the value "50" becomes an object with "extra_field" set to "level" and
// "value" set to "50"; the value stays text.
JsonValue activity_extra(const QString& field, const QString& value)
{
    return JsonValue(JsonValue::Object {
        { QStringLiteral("extra_field"), field },
        { QStringLiteral("value"), value },
    });
}

QSize button_default_size(const ThemeValue& entry)
{
    const auto pixels = [](const ThemeValue& value) {
        // The suffix is removed before the conversion: "120px" becomes "120" and then 120. A text
        // without "px" passes through remove() unchanged.
        return int(whole_number(ThemeValue(to_text(value).remove(QStringLiteral("px")))));
    };
    // Converted in a statement of its own, so the height is read before the width; an entry where
    // both are unusable fails on the height.
    const int height = pixels(entry[QStringLiteral("height")]);
    return QSize(pixels(entry[QStringLiteral("width")]), height);
}

VehicleCheckPage::VehicleCheckPage(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

VehicleCheckPage::~VehicleCheckPage() = default;

int VehicleCheckPage::open_keyboard(QWidget* widget)
{
    return open_keyboard_form(widget, &page_theme(), args().app_state);
}

QVBoxLayout* VehicleCheckPage::create_main_layout()
{
    // Passing the page installs the layout on it. A widget holds one layout and Qt refuses a
    // second, so this is called once per page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

Header* VehicleCheckPage::create_page_header()
{
    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    // The page owns the header from here on, without waiting for the caller to add it to a layout.
    header->setParent(this);
    return header;
}

std::pair<Jauge*, QToolButton*> VehicleCheckPage::create_level_page(
    const ThemeValue& gauge_entry, QSize button_size, const QString& style, const std::function<void()>& on_logo)
{
    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header());
    main_layout->addSpacing(100);

    // Each widget and layout joins the page as soon as it is made, so that a theme key found missing further on
    // leaves nothing behind.
    auto* jauge = new Jauge(gauge_entry);
    main_layout->addWidget(jauge);
    jauge->setContentsMargins(300, 0, 300, 0);

    auto* button_row = new QHBoxLayout();
    main_layout->addLayout(button_row);
    auto* validate_button = new QToolButton(this);
    validate_button->setText(translator->tr(QStringLiteral("validate")));
    validate_button->setFixedSize(button_size);
    validate_button->setStyleSheet(style);
    validate_button->setCursor(Qt::PointingHandCursor);
    button_row->addWidget(validate_button, 0, Qt::AlignCenter);

    // The connection keeps its own copy of on_logo, so the caller's function need not outlive this
    // call; with the page as context, it ends when the page is destroyed.
    connect(header->logoButton, &QPushButton::clicked, this, on_logo);
    return { jauge, validate_button };
}

VehicleCheckPage::QuestionPage VehicleCheckPage::create_question_page(
    const QString& question_key, const QString& label_style, const QString& yes_style, const QString& no_style)
{
    QuestionPage page;
    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header());
    main_layout->addSpacing(on_small_screen(50, 100));

    auto* question_row = new QHBoxLayout();
    main_layout->addLayout(question_row);
    question_row->setContentsMargins(0, 0, 0, 0);
    page.question_label = new QLabel(translator->tr(question_key), this);
    page.question_label->setStyleSheet(label_style);
    page.question_label->setAlignment(Qt::AlignCenter);
    question_row->addWidget(page.question_label);
    main_layout->addSpacing(on_small_screen(50, 100));

    auto* button_frame = new QFrame(this);
    button_frame->setMaximumWidth(800);
    button_frame->setFixedHeight(200);
    // The QFrame selector keeps the transparent background off the two tool buttons, which are not
    // frames and take the styles given by the caller.
    button_frame->setStyleSheet(QStringLiteral("QFrame { background: transparent; }"));
    auto* button_layout = new QHBoxLayout(button_frame);
    // Two buttons of 200 and this gap of 100 need 500 pixels, which fits in the frame's maximum of
    // 800.
    button_layout->setSpacing(100);
    button_layout->setContentsMargins(0, 0, 0, 0);

    const auto make_button = [button_frame](const QString& text, const QString& style) {
        auto* button = new QToolButton(button_frame);
        button->setFixedSize(QSize(200, 200));
        button->setCursor(Qt::PointingHandCursor);
        button->setText(text);
        button->setStyleSheet(style);
        return button;
    };
    page.yes_button = make_button(translator->tr(QStringLiteral("yes")), yes_style);
    page.no_button = make_button(translator->tr(QStringLiteral("no")), no_style);
    button_layout->addWidget(page.yes_button, 0, Qt::AlignCenter);
    button_layout->addWidget(page.no_button, 0, Qt::AlignCenter);
    main_layout->addWidget(button_frame, 0, Qt::AlignCenter);
    main_layout->addSpacing(on_small_screen(100, 200));
    return page;
}

// The label belongs to the page but is in no layout yet; the caller has to place it.
QLabel* VehicleCheckPage::create_label(const QString& text, const QString& style, int height)
{
    auto* label = new QLabel(text, this);
    label->setStyleSheet(style);
    label->setFixedHeight(height);
    return label;
}

QPushButton* VehicleCheckPage::create_next_button(QBoxLayout* layout, QSize size, const QString& style)
{
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    // The stretch before the button and the equal one after it share the free width, which keeps
    // the button centred.
    row->addStretch();
    auto* button = new QPushButton(translator->tr(QStringLiteral("next_button")), this);
    button->setFixedHeight(size.height());
    button->setFixedWidth(size.width());
    button->setStyleSheet(style);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    row->addStretch();
    return button;
}

void VehicleCheckPage::refresh_header()
{
    const QString help_text = app_state().get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    // The title uses the translator member as it stands, whereas the help text is looked up afresh
    // above; after a change of language a page renews the member before calling this.
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(help_text);
}

QStringList VehicleCheckPage::go_to_first_next_page(const NavigationContext& context)
{
    // The first entry decides: for a list of "A" and "B" the kiosk goes to "A" and the caller gets
    // both names. An empty list leaves the page where it is, and the caller can tell from the
    // result.
    const QStringList next_pages = get_next_pages(page_name(), context);
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
    return next_pages;
}

void VehicleCheckPage::in_slot(const char* slot, const std::function<void()>& work) const
{
    // The log names the place as page and slot: a page "Level" with the slot "validate" gives
    // "Level.validate". The result of at_slot_edge() is dropped, so the caller does not learn
    // whether the work completed.
    at_slot_edge(page_name(), page_name() + QLatin1Char('.') + QLatin1String(slot), work);
}

} // namespace kelta
