/*
 * Builds yes-or-no checklist pages: theme entries become style sheets, rows of radio buttons
 * collect the answers, and the checked buttons become activity extras. The free functions do the
 * work on the rows, and the page class applies them to the items and answers that its subclass
 * holds. Items, answers and row names are tied together by position alone, so rows must be created
 * in item order. The header comes first, then the frame, then its rows and the validate button,
 * because the later steps put their widgets into the frame. Clicks re-evaluate the validate
 * button, while a refresh relabels the rows and clears them.
 */
#include "ui/page_templates/yes_no_checklist.h"

#include "src/utils/text_form.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

namespace kelta
{

namespace checklist
{

QString px(const ThemeValue& value)
{
    // The pattern is anchored at both ends, so the text must be a number as a whole: "-3" becomes
    // "-3px", while ".5" and "10 20" do not match and stay as they are.
    static const QRegularExpression bare_number(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));
    const QString text = to_text(value);
    return bare_number.match(text).hasMatch() ? text + QStringLiteral("px") : text;
}

QString FRAME_STYLE(const ThemeValue& frame)
{
    return style_rule(QStringLiteral("QFrame"),
        {
            { QStringLiteral("background-color"), to_text(frame["background"]) },
            { QStringLiteral("color"), to_text(frame["color"]) },
            { QStringLiteral("border-radius"), px(frame["border-radius"]) },
            { QStringLiteral("padding"), px(frame["padding"]) },
        });
}

QString LABEL_STYLE(const ThemeValue& label)
{
    return style_rule(QStringLiteral("QLabel"),
        {
            { QStringLiteral("font-size"), px(label["font-size"]) },
            { QStringLiteral("color"), to_text(label["color"]) },
            { QStringLiteral("padding"), px(label["padding"]) },
            { QStringLiteral("font-weight"), QStringLiteral("bold") },
        });
}

QString RADIO_BUTTON_STYLE(const ThemeValue& section, const QString& side)
{
    const QString entry = QStringLiteral("radio_button_") + side;
    const ThemeValue& button = section[entry];
    const ThemeValue& indicator = section[entry + QStringLiteral("_indicator")];
    const ThemeValue& checked = section[entry + QStringLiteral("_indicator_checked")];
    // The image path goes between the parentheses as written, without quotes.
    const auto url = [](const ThemeValue& image) { return QStringLiteral("url(") + to_text(image) + QLatin1Char(')'); };
    // The order of the rules matters: the general indicator rule sets size, padding and image, and
    // the two state rules after it replace the image only. A checked button therefore keeps the
    // size and padding of the unchecked entry, and only "image" is read from the checked one.
    return style_rule(QStringLiteral("QRadioButton"),
               {
                   { QStringLiteral("font-size"), px(button["font-size"]) },
                   { QStringLiteral("color"), to_text(button["color"]) },
                   { QStringLiteral("padding"), px(button["padding"]) },
               })
        + style_rule(QStringLiteral("QRadioButton::indicator"),
            {
                { QStringLiteral("width"), px(indicator["width"]) },
                { QStringLiteral("height"), px(indicator["height"]) },
                { QStringLiteral("border-radius"), px(indicator["border-radius"]) },
                { QStringLiteral("image"), url(indicator["image"]) },
                { QStringLiteral("image-position"), to_text(indicator["image-position"]) },
                { QStringLiteral("padding"), px(indicator["padding"]) },
            })
        + style_rule(QStringLiteral("QRadioButton::indicator:unchecked"),
            { { QStringLiteral("image"), url(indicator["image"]) } })
        + style_rule(
            QStringLiteral("QRadioButton::indicator:checked"), { { QStringLiteral("image"), url(checked["image"]) } });
}

QString RADIO_BUTTON_YES_STYLE(const ThemeValue& section)
{
    return RADIO_BUTTON_STYLE(section, QStringLiteral("yes"));
}

QString RADIO_BUTTON_NO_STYLE(const ThemeValue& section)
{
    return RADIO_BUTTON_STYLE(section, QStringLiteral("no"));
}

QHBoxLayout* create_column_titles(QBoxLayout* parent, QLabel* yes_label, QLabel* no_label, const QString& label_style)
{
    auto* row = new QHBoxLayout();
    parent->addLayout(row);
    row->setContentsMargins(10, 0, 10, 0);
    row->setAlignment(Qt::AlignCenter);
    // The stretch takes the free width, which pushes both titles to the right, above the button
    // columns.
    row->addStretch();
    for (QLabel* title : { yes_label, no_label }) {
        title->setStyleSheet(label_style);
        // The same width for both titles keeps the columns in place whatever the language: their
        // centres are 25 + 75 + 25 = 125 px apart.
        title->setFixedWidth(50);
        title->setAlignment(Qt::AlignCenter);
    }
    row->addWidget(yes_label);
    row->addSpacing(75);
    row->addWidget(no_label);
    return row;
}

std::pair<QRadioButton*, QRadioButton*> create_radio_buttons(QWidget* owner, const ThemeValue& section)
{
    auto* yes = new QRadioButton(owner);
    auto* no = new QRadioButton(owner);
    yes->setCursor(Qt::PointingHandCursor);
    no->setCursor(Qt::PointingHandCursor);
    yes->setStyleSheet(RADIO_BUTTON_YES_STYLE(section));
    no->setStyleSheet(RADIO_BUTTON_NO_STYLE(section));
    if (is_small_screen()) {
        // Six rows of the written 60 pixel boxes do not fit 600 pixels under the header.
        for (QRadioButton* button : { yes, no }) {
            // Later rules win over earlier ones with the same selector, so only the theme's width
            // and height give way here. Six rows then need 6 x 44 = 264 px for their indicators
            // instead of 6 x 60 = 360.
            append_style(button, QStringLiteral("QRadioButton::indicator { width: 44px; height: 44px; }"));
        }
    }
    return { yes, no };
}

std::pair<QHBoxLayout*, QButtonGroup*> create_row(QWidget* owner, QBoxLayout* parent, const QString& row_name,
    QLabel* label, const std::pair<QRadioButton*, QRadioButton*>& buttons)
{
    auto* row = new QHBoxLayout();
    parent->addLayout(row);
    // relabel_rows() finds the row again by this name, and expects the label to be the first item
    // of the layout.
    row->setObjectName(row_name);
    row->addWidget(label);
    row->addStretch();
    row->addSpacing(100);
    row->addWidget(buttons.first);
    row->addSpacing(50);
    row->addWidget(buttons.second);

    // Radio buttons with the same parent exclude one another by default, and the rows of a page
    // share one frame. A group for each row limits the exclusion to its own pair.
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    // The order of adding is a rule: answers_of() takes the button at index 1 of the group as the
    // no button.
    group->addButton(buttons.first);
    group->addButton(buttons.second);
    return { row, group };
}

bool all_answered(const AnswerGroups& states)
{
    for (const AnswerGroup& state : states) {
        // A position without a group is passed over, since the user has no buttons there and could
        // never complete it.
        if (state.group && !state.group->checkedButton()) {
            return false;
        }
    }
    return true;
}

void clear_answers(const AnswerGroups& states)
{
    for (const AnswerGroup& state : states) {
        if (!state.group) {
            continue;
        }
        state.group->setExclusive(false);
        for (QAbstractButton* button : state.group->buttons()) {
            button->setChecked(false);
        }
        state.group->setExclusive(true);
    }
}

AnswerGroups relabel_rows(
    const QWidget& page, const QString& row_prefix, const CheckItems& items, const AnswerGroups& states)
{
    AnswerGroups relabelled;
    relabelled.reserve(items.size());
    // The result has one entry per item, even where no row is found, so that positions still match
    // the items. States beyond the last item are dropped.
    for (std::size_t i = 0; i < items.size(); ++i) {
        AnswerGroup state { items[i].display_text, nullptr };
        // The search starts at the page and goes down through its children, which reaches the row
        // layouts nested in the frame's layout.
        const auto* row = page.findChild<QHBoxLayout*>(row_prefix + QString::number(i));
        QLayoutItem* first = row && row->count() > 0 ? row->itemAt(0) : nullptr;
        auto* label = first ? qobject_cast<QLabel*>(first->widget()) : nullptr;
        if (label) {
            label->setText(items[i].display_text);
            // More items than states can occur; a position past the end gets a null group instead
            // of reading outside the vector.
            state.group = i < states.size() ? states[i].group : nullptr;
        }
        relabelled.push_back(state);
    }
    return relabelled;
}

ActivityExtras answers_of(const CheckItems& items, const AnswerGroups& states)
{
    ActivityExtras extras;
    // Stops at the shorter of the two lists. With three items and a null group at position 1, the
    // extras are those of items 0 and 2.
    for (std::size_t i = 0; i < items.size() && i < states.size(); ++i) {
        const QButtonGroup* group = states[i].group;
        if (!group) {
            continue;
        }
        const bool said_no = group->checkedButton() == group->buttons().value(1);
        extras.push_back(activity_extra(items[i].extra_field, to_text(!said_no)));
    }
    return extras;
}

} // namespace checklist

YesNoChecklist::YesNoChecklist(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

YesNoChecklist::~YesNoChecklist() = default;

void YesNoChecklist::create_header(QVBoxLayout* layout)
{
    layout->addWidget(create_page_header());
    // This has to follow create_page_header(), because `header` is read here. Qt calls slots in
    // the order they were connected, so the answers are cleared after the slots the header
    // connected before.
    connect(header->logoButton, &QPushButton::clicked, this, &YesNoChecklist::reset_radio_buttons);
}

QVBoxLayout* YesNoChecklist::create_frame(
    QVBoxLayout* layout, QFrame* frame, const QString& frame_style, const QString& label_style)
{
    // create_row() and create_validate() use this frame as parent, so create_frame() must have run
    // before either of them.
    m_frame = frame;
    frame->setMaximumWidth(1200);
    frame->setStyleSheet(frame_style);
    m_frame_layout = new QVBoxLayout(frame);
    // Tighter spacing and margins leave more of the small screen's height to the rows.
    if (is_small_screen()) {
        m_frame_layout->setSpacing(2);
        m_frame_layout->setContentsMargins(4, 4, 4, 4);
    }
    yes_label = new QLabel(translator->tr(QStringLiteral("yes")), frame);
    no_label = new QLabel(translator->tr(QStringLiteral("no")), frame);
    checklist::create_column_titles(m_frame_layout, yes_label, no_label, label_style);
    layout->addWidget(frame, 0, Qt::AlignCenter);
    return m_frame_layout;
}

QHBoxLayout* YesNoChecklist::create_row(
    const QString& row_prefix, const QString& display_text, const QString& label_style, const ThemeValue& section)
{
    AnswerGroups& answers = checklist_answers();
    auto* label = new QLabel(display_text, m_frame);
    label->setStyleSheet(label_style);
    // The number of answers so far is the position of the new row: with two rows recorded and the
    // prefix "row_", this one is named "row_2". The answers must be empty when the first row is
    // made, and the push below must come after the name is formed.
    const auto [row, group] = checklist::create_row(this, m_frame_layout, row_prefix + QString::number(answers.size()),
        label, checklist::create_radio_buttons(m_frame, section));
    // The signal arrives once the clicked button is already checked, so the check sees the new
    // answer.
    connect(group, &QButtonGroup::buttonClicked, this, &YesNoChecklist::check_all_answered);
    answers.push_back({ display_text, group });
    return row;
}

QPushButton* YesNoChecklist::create_validate(const QString& text, const QString& style)
{
    auto* button = new QPushButton(text, m_frame);
    // A new checklist has no answers yet; check_all_answered() enables the button later.
    button->setEnabled(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

void YesNoChecklist::refresh_rows_and_texts(const QString& row_prefix)
{
    // The items must already carry their new texts here. The old answers are read in full before
    // the result replaces them, so passing the same vector in and assigning to it is fine.
    checklist_answers() = checklist::relabel_rows(*this, row_prefix, checklist_items(), checklist_answers());
    reset_radio_buttons();
    refresh_header();
    yes_label->setText(translator->tr(QStringLiteral("yes")));
    no_label->setText(translator->tr(QStringLiteral("no")));
    validate_button->setText(translator->tr(QStringLiteral("validate")));
}

void YesNoChecklist::append_answers()
{
    // Works on a copy of the recorded extras and hands the whole list back at the end. Earlier
    // extras keep their place in front, and calling this twice appends the answers twice.
    ActivityExtras extras = app_state().booking_activities_extras();
    for (JsonValue& extra : checklist::answers_of(checklist_items(), checklist_answers())) {
        extras.push_back(std::move(extra));
    }
    app_state().set_booking_activities_extras(std::move(extras));
}

void YesNoChecklist::check_all_answered()
{
    validate_button->setEnabled(checklist::all_answered(checklist_answers()));
}

void YesNoChecklist::reset_radio_buttons()
{
    checklist::clear_answers(checklist_answers());
    // Unchecking from code does not emit buttonClicked, so check_all_answered() does not run and
    // the button has to be disabled here.
    validate_button->setEnabled(false);
}

} // namespace kelta
