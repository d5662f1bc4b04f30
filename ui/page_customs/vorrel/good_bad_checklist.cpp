/*
 * Shows a grid of things to judge good or bad and records the judgements as activity extras.
 * build() makes one grid line for each entry of m_rows, adding a label to row_labels and a button
 * group to states, so the three lists share one index that refresh_ui() and validate() depend on.
 * A click on a radio button runs check_all_answered(), which decides whether the validate button
 * is enabled; validate() writes the answers, clears them and moves to next_page(). The logo button
 * and start_visit() clear the answers too.
 */
#include "ui/page_customs/vorrel/good_bad_checklist.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelta::vorrel
{

GoodBadChecklist::GoodBadChecklist(
    PageArgs args, PageServices services, QString section, std::vector<GridRow> rows, QMargins frame_margins)
    : VehicleCheckPage(std::move(args), std::move(services))
    , m_section(std::move(section))
    , m_rows(std::move(rows))
    , m_frame_margins(frame_margins)
{
}

GoodBadChecklist::~GoodBadChecklist() = default;

QString GoodBadChecklist::style(const QString& key) const
{
    const ThemeValue& theme = page_theme();
    // A theme without this section, or without the key, gives an empty style, so the page is shown
    // unstyled instead of failing to build.
    if (!theme.contains(m_section)) {
        return QString();
    }
    return to_text(value_or(theme[m_section], key, QString()));
}

CheckItems GoodBadChecklist::elements() const
{
    CheckItems items;
    // Keeps the order of m_rows, which the shared index relies on. The texts come from the current
    // translator, so that must be set first.
    for (const GridRow& row : m_rows) {
        items.push_back({ row.name, translator->tr(row.translation_key), row.extra_field });
    }
    return items;
}

void GoodBadChecklist::build()
{
    company = args().assets_name;
    page_theme();
    translator = app_state().get_translator(m_section);
    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header());
    create_section(main_layout);
    // Comes after create_page_header(), because it needs the header's button. Leaving by the logo
    // drops the answers given so far.
    connect(header->logoButton, &QPushButton::clicked, this, &GoodBadChecklist::reset_radio_buttons);
}

void GoodBadChecklist::create_section(QVBoxLayout* main_layout)
{
    frame = new QFrame(this);
    frame->setStyleSheet(style(QStringLiteral("frame_style")));
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(m_frame_margins);
    auto* grid = new QGridLayout();
    frame_layout->addLayout(grid);
    grid->setSpacing(20);

    const QString header_style = style(QStringLiteral("header_label_style"));
    const std::pair<const char*, Qt::Alignment> titles[] = {
        { "element_header", Qt::Alignment() },
        { "good_condition", Qt::AlignCenter },
        { "bad_condition", Qt::AlignCenter },
    };
    for (int column = 0; column < 3; ++column) {
        auto* title = new QLabel(translator->tr(QLatin1String(titles[column].first)), frame);
        title->setStyleSheet(header_style);
        grid->addWidget(title, 0, column, titles[column].second);
    }
    const CheckItems items = elements();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Grid row 0 holds the column titles, so item 0 goes to row 1.
        create_element_row(grid, int(i) + 1, items[i]);
    }

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), frame);
    // Disabled until check_all_answered() finds every row answered.
    validate_button->setEnabled(false);
    validate_button->setCursor(Qt::PointingHandCursor);
    validate_button->setStyleSheet(style(QStringLiteral("validate_button_style")));
    frame_layout->addWidget(validate_button, 0, Qt::AlignCenter);
    main_layout->addWidget(frame, 0, Qt::AlignCenter);

    // Must follow the making of the rows and the button: findChildren() sees only what is already
    // in the frame, here the titles, the row labels and the radio buttons. The rules are appended,
    // so the rest of the theme's style remains.
    if (is_small_screen()) {
        // Five rows of the theme's padded labels and 60 pixel boxes do not fit 600 pixels under the header.
        grid->setVerticalSpacing(2);
        frame_layout->setContentsMargins(m_frame_margins.left(), 0, m_frame_margins.right(), 0);
        for (QLabel* label : frame->findChildren<QLabel*>()) {
            append_style(label, QStringLiteral("QLabel { padding: 4px; }"));
        }
        for (QRadioButton* radio : frame->findChildren<QRadioButton*>()) {
            append_style(radio, QStringLiteral("QRadioButton::indicator { width: 44px; height: 44px; }"));
        }
        append_style(validate_button, QStringLiteral("QPushButton { margin-top: 4px; padding: 8px; }"));
    }

    connect(validate_button, &QPushButton::clicked, this, &GoodBadChecklist::validate);
}

void GoodBadChecklist::create_element_row(QGridLayout* grid, int row, const CheckItem& element)
{
    auto* label = new QLabel(element.display_text, frame);
    label->setStyleSheet(style(QStringLiteral("element_label_style")));
    grid->addWidget(label, row, 0);
    row_labels.push_back(label);

    // One group for each row: the radio buttons all have the frame as parent, and without groups a
    // choice in one row would clear the choice in another.
    auto* group = new QButtonGroup(this);
    // The number is the button's id in the group, 1 for good and 0 for bad; validate() relies on
    // it. Column 1 takes the first pair, column 2 the second.
    const std::pair<const char*, int> sides[] = { { "radio_button_good_style", 1 }, { "radio_button_bad_style", 0 } };
    for (int column = 1; column <= 2; ++column) {
        auto* radio = new QRadioButton(frame);
        radio->setStyleSheet(style(QLatin1String(sides[column - 1].first)));
        radio->setCursor(Qt::PointingHandCursor);
        group->addButton(radio, sides[column - 1].second);
        grid->addWidget(radio, row, column, Qt::AlignCenter);
    }
    states.push_back({ element.display_text, group });
    // buttonClicked comes from clicks and not from changes made in code, which is why
    // reset_radio_buttons() disables the validate button itself.
    connect(group, &QButtonGroup::buttonClicked, this, &GoodBadChecklist::check_all_answered);
}

void GoodBadChecklist::refresh_ui()
{
    translator = app_state().get_translator(m_section);
    const CheckItems items = elements();
    // Texts are replaced in place and the groups are left alone, so a change of language does not
    // touch the answers.
    for (std::size_t i = 0; i < items.size() && i < row_labels.size(); ++i) {
        row_labels[i]->setText(items[i].display_text);
        states[i].display_text = items[i].display_text;
    }
    refresh_header();
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
}

void GoodBadChecklist::start_visit()
{
    reset_radio_buttons();
}

void GoodBadChecklist::check_all_answered()
{
    validate_button->setEnabled(checklist::all_answered(states));
}

void GoodBadChecklist::validate()
{
    in_slot("validate", [this] {
        ActivityExtras& extras = app_state().booking_activities_extras();
        for (std::size_t i = 0; i < m_rows.size() && i < states.size(); ++i) {
            const QButtonGroup* group = states[i].group;
            // Without a choice checkedId() is -1, which the comparison with 1 would record as a
            // bad condition; such a row is left out instead.
            if (group->checkedButton()) {
                extras.push_back(activity_extra(m_rows[i].extra_field, to_text(group->checkedId() == 1)));
            }
        }
        // After the loop, because it clears the choices the loop reads.
        reset_radio_buttons();
        navigate_to(next_page());
    });
}

void GoodBadChecklist::reset_radio_buttons()
{
    checklist::clear_answers(states);
    validate_button->setEnabled(false);
}

} // namespace kelta::vorrel
