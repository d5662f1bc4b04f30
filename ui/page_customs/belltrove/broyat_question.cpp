/*
 * Asks a yes or no question with two radio buttons and records the answer on validation. build()
 * runs init_ui(), which makes the header and leaves the question frame to
 * create_question_section(). A click on a radio button enables validation through
 * on_button_selected(); on_validate() then reads the choice, clears it and asks the journey for
 * the next page. refresh_ui() clears it as well, so no choice carries over to the next showing.
 * build() must come first, since the other steps use its widgets.
 */
#include "ui/page_customs/belltrove/broyat_question.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/page_templates/vehicle_check_page.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/style_rule.h"
#include "ui/theme/theme_value.h"

#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelta::belltrove
{

namespace
{

// Serves as the theme entry's name and as the translation section's.
const QString SECTION = QStringLiteral("broyat_question");

// The size is in points, as QFont takes it, even where the theme's number came from a pixel value.
QFont bold_font(const ThemeValue& family, int size)
{
    QFont font(to_text(family), size);
    font.setBold(true);
    return font;
}

} // namespace

Broyat_question::Broyat_question(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Broyat_question::~Broyat_question() = default;

void Broyat_question::build()
{
    company = args().assets_name;
    // The value is not used: a theme without settings is meant to fail at this point, ahead of the
    // translator and the widgets.
    page_theme()[QStringLiteral("settings")];
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

// Builds the sheet of one radio button from the named entry of this page's theme section, with one
// rule for the plain indicator and one for the checked indicator.
QString Broyat_question::radio_style(const char* entry) const
{
    const ThemeValue& radio = page_theme()[SECTION][entry];
    // Width and height are bare numbers in the theme and get their unit here, so 40 becomes
    // "40px". The borders, the radius and the checked image are passed on as written and must be
    // complete style values.
    return style_rule(QStringLiteral("QRadioButton::indicator"),
               {
                   { QStringLiteral("width"), to_text(radio["width"]) + QStringLiteral("px") },
                   { QStringLiteral("height"), to_text(radio["height"]) + QStringLiteral("px") },
                   { QStringLiteral("border"), to_text(radio["border"]) },
                   { QStringLiteral("border-radius"), to_text(radio["border-radius"]) },
                   { QStringLiteral("background"), to_text(radio["background"]) },
               })
        + style_rule(QStringLiteral("QRadioButton::indicator:checked"),
            {
                { QStringLiteral("image"), to_text(radio["image-checked"]) },
                { QStringLiteral("background"), to_text(radio["background"]) },
                { QStringLiteral("border"), to_text(radio["border-checked"]) },
            });
}

// Yes and no have theme entries of their own, so the two indicators can look different.
QString Broyat_question::get_radio_button_yes_style() const
{
    return radio_style("radio_button_yes");
}

QString Broyat_question::get_radio_button_no_style() const
{
    return radio_style("radio_button_no");
}

QString Broyat_question::get_validate_button_style() const
{
    const ThemeValue& button = page_theme()[SECTION]["validate_button"];
    // Unlike the radio sizes, width and height go in as written, so the theme must give them with
    // their unit. The :disabled rule lets setEnabled alone switch the look, which is why
    // on_button_selected() and reset_ui() never touch the style sheet.
    return style_rule(QStringLiteral("QPushButton"),
               {
                   { QStringLiteral("background-color"), to_text(button["background"]) },
                   { QStringLiteral("width"), to_text(button["width"]) },
                   { QStringLiteral("height"), to_text(button["height"]) },
                   { QStringLiteral("color"), to_text(button["color"]) },
                   { QStringLiteral("border-radius"), to_text(button["border-radius"]) },
                   { QStringLiteral("font-size"), to_text(button["font-size"]) },
                   { QStringLiteral("padding"), to_text(button["padding"]) },
               })
        + style_rule(QStringLiteral("QPushButton:disabled"),
            {
                { QStringLiteral("background-color"), to_text(button["disabled"]["background"]) },
                { QStringLiteral("color"), to_text(button["disabled"]["color"]) },
            });
}

void Broyat_question::init_ui()
{
    const ThemeValue& theme = page_theme();
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    header->setParent(this);
    main_layout->addWidget(header);

    auto* content = new QWidget(this);
    content->setStyleSheet(QStringLiteral("background: ") + to_text(theme[SECTION]["background"]) + QLatin1Char(';'));
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    // content_layout is already installed on content, so whatever the section adds to it becomes a
    // child of content.
    create_question_section(content_layout);
    main_layout->addWidget(content);
}

// Makes the frame with the question, the two answers and the validate button, and adds it to the
// given layout. The translator must be set before, as the texts are read from it here.
void Broyat_question::create_question_section(QVBoxLayout* layout)
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& section = theme[SECTION];
    const ThemeValue& fonts = theme[QStringLiteral("settings")][QStringLiteral("fonts")];
    const ThemeValue& frame_theme = section["question_frame"];
    const ThemeValue& question_theme = section["question_label"];
    const ThemeValue& answer_theme = section["answer_label"];
    // Every style and size first: a missing key fails the build before any widget is made.
    const QString frame_style = style_rule(QStringLiteral("QFrame"),
        {
            { QStringLiteral("background-color"), to_text(frame_theme["background"]) },
            { QStringLiteral("border-radius"), to_text(frame_theme["border-radius"]) },
            { QStringLiteral("padding"), to_text(frame_theme["padding"]) },
        });
    const int max_width = int(whole_number(frame_theme["max-width"]));
    const QString question_style = style_rule(QStringLiteral("QLabel"),
        {
            { QStringLiteral("color"), to_text(question_theme["color"]) },
            { QStringLiteral("padding"), to_text(question_theme["padding"]) + QStringLiteral("px") },
        });
    const QFont question_font = bold_font(fonts["default-font"], int(whole_number(question_theme["font-size"])));
    const QFont answer_font = bold_font(fonts["default-font"], int(whole_number(answer_theme["font-size"])));
    const QString answer_style
        = QStringLiteral("color: ") + to_text(answer_theme["color"]) + QStringLiteral("; padding: 10px;");
    // The same theme value goes into the button's style sheet with its unit. QFont needs a plain
    // number, so "24px" is cut to "24" and read as 24.
    const QFont validate_font = bold_font(fonts["title-font"],
        int(whole_number(ThemeValue(to_text(section["validate_button"]["font-size"]).remove(QStringLiteral("px"))))));
    const QString yes_style = get_radio_button_yes_style();
    const QString no_style = get_radio_button_no_style();
    const QString validate_style = get_validate_button_style();

    // The page is only its first parent: adding the row to the content's layout at the end moves
    // the frame under content.
    auto* frame = new QFrame(this);
    frame->setMaximumWidth(max_width);
    // QLabel derives from QFrame and a type selector matches derived classes, so this rule also
    // reaches the labels inside the frame. Their own sheets win where both set a property, such as
    // the padding.
    frame->setStyleSheet(frame_style);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setSpacing(50);
    frame_layout->setContentsMargins(80, 80, 80, 80);

    question_label = new QLabel(translator->tr(QStringLiteral("question")), frame);
    question_label->setWordWrap(true);
    question_label->setAlignment(Qt::AlignCenter);
    question_label->setFont(question_font);
    question_label->setStyleSheet(question_style);
    // Across the frame's width, its text centred by its own alignment: added centred, the label would stand at its
    // hinted width while the frame gives it the height its text takes at the frame's width, and lose lines.
    frame_layout->addWidget(question_label);
    frame_layout->addSpacing(20);

    // The radio buttons carry no text; the words are separate labels, so that they can have their
    // own font, colour and distance from the indicator.
    yes_radio = new QRadioButton(frame);
    no_radio = new QRadioButton(frame);
    yes_label = new QLabel(translator->tr(QStringLiteral("yes")), frame);
    no_label = new QLabel(translator->tr(QStringLiteral("no")), frame);
    yes_radio->setStyleSheet(yes_style);
    no_radio->setStyleSheet(no_style);
    for (QLabel* label : { yes_label, no_label }) {
        label->setFont(answer_font);
        label->setStyleSheet(answer_style);
    }
    auto* answers = new QHBoxLayout();
    // This stretch and the one at the end share the spare width equally, which centres the
    // answers.
    answers->addStretch();
    answers->addWidget(yes_radio);
    answers->addSpacing(15);
    answers->addWidget(yes_label);
    answers->addSpacing(80);
    answers->addWidget(no_radio);
    answers->addSpacing(15);
    answers->addWidget(no_label);
    answers->addStretch();
    frame_layout->addLayout(answers);
    frame_layout->addSpacing(30);

    // Makes the two answers exclude each other, gives one signal for both, and offers the switch
    // that reset_ui() needs to clear them.
    button_group = new QButtonGroup(this);
    button_group->addButton(yes_radio);
    button_group->addButton(no_radio);
    // buttonClicked comes from a click and not from setChecked, so clearing the radio buttons in
    // reset_ui() cannot enable validation again.
    connect(button_group, &QButtonGroup::buttonClicked, this, &Broyat_question::on_button_selected);
    yes_radio->setCursor(Qt::PointingHandCursor);
    no_radio->setCursor(Qt::PointingHandCursor);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate")), frame);
    validate_button->setFont(validate_font);
    validate_button->setStyleSheet(validate_style);
    validate_button->setCursor(Qt::PointingHandCursor);
    // No answer is chosen yet, and on_validate() would record an unanswered question as a no.
    validate_button->setEnabled(false);
    // The styled button hints a height below its own minimum, and the frame, sized to its hint, would squeeze it.
    validate_button->setMinimumSize(validate_button->minimumSizeHint());
    connect(validate_button, &QPushButton::clicked, this,
        [this] { at_slot_edge(page_name(), page_name() + QStringLiteral(".on_validate"), [this] { on_validate(); }); });
    frame_layout->addWidget(validate_button, 0, Qt::AlignCenter);

    // The minimum width set below never exceeds the frame's maximum: a theme limit of 900 gives
    // 900, one of 1200 gives 960, which fits a screen 1024 pixels across.
    if (is_small_screen()) {
        // The written 80 pixel margins and 50 pixel gaps overrun a 600 pixel screen under the header.
        frame_layout->setSpacing(12);
        // Top and bottom margins together shrink from 160 to 24 pixels.
        frame_layout->setContentsMargins(40, 12, 40, 12);
        // Overrides the themed padding of the frame, since the later of two equal rules wins; the
        // labels keep the padding of their own sheets.
        append_style(frame, QStringLiteral("QFrame { padding: 8px; }"));
        // Centred at its hinted width, the frame would wrap the question onto a line that its hinted height lacks.
        frame->setMinimumWidth(std::min(max_width, 960));
    }

    // Centred between stretches in a row of its own rather than by an alignment: the row gives the frame's height for
    // the width the frame gets, where an alignment would give the height for the page's whole width (fewer lines of
    // question than the frame then shows).
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(frame);
    row->addStretch();
    // With its twin after the row, it centres the frame vertically.
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

// Either answer will do, so the clicked button is not looked at; a second click changes nothing
// more.
void Broyat_question::on_button_selected()
{
    validate_button->setEnabled(true);
}

void Broyat_question::on_validate()
{
    // Whatever is not a checked yes counts as a no. That holds because validation is enabled only
    // after a click on one of the two. The texts are fixed French literals, so the record does not
    // depend on the language on screen.
    const QString answer
        = yes_radio->isChecked() ? QStringLiteral("Broyat récupéré") : QStringLiteral("Broyat non récupéré");
    args().app_state->booking_activities_extras().push_back(activity_extra(QStringLiteral("broyatRecovered"), answer));
    // Only after the answer has been read, because this unchecks both radio buttons.
    reset_ui();
    // An empty object, not the absent context that get_next_pages() defaults to. The answer is not
    // in it, so the journey's conditions cannot read it from there.
    const QStringList next_pages = get_next_pages(page_name(), JsonValue::Object {});
    // With no page to follow, this one stays on show with its choice cleared, and the answer
    // remains recorded.
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
}

void Broyat_question::reset_ui()
{
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // both are cleared and then put back. Without this the last choice would stay visible.
    button_group->setExclusive(false);
    yes_radio->setChecked(false);
    no_radio->setChecked(false);
    button_group->setExclusive(true);
    // Goes with the cleared choice: validation stays closed until the next click on an answer.
    validate_button->setEnabled(false);
}

void Broyat_question::refresh_ui()
{
    translator = args().app_state->get_translator(SECTION);
    // The help button's text comes from the shared "global" section, not from this page's own.
    const QString help_text
        = args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(help_text);
    // Clears a choice that was made but never validated.
    reset_ui();
    question_label->setText(translator->tr(QStringLiteral("question")));
    yes_label->setText(translator->tr(QStringLiteral("yes")));
    no_label->setText(translator->tr(QStringLiteral("no")));
    validate_button->setText(translator->tr(QStringLiteral("validate")));
}

} // namespace kelta::belltrove
