/*
 * Builds a one-choice page from a list of levels and turns the chosen one into a booking extra. A
 * level's position in that list is also its button id and the index of its caption label, so the
 * click, refresh and validation code all rely on the same order. Theme values pass through
 * setting(), which falls back to defaults, while colours are checked when the radio styles are
 * made. build() has to run before the other page methods, since they use the button group and the
 * validate button it creates.
 */
#include "ui/page_customs/vorrel/vehicle_cleanliness.h"

#include "src/errors/base_errors.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/style_rule.h"
#include "ui/theme/theme_value.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kelta::vorrel
{

namespace
{

const QString SECTION = QStringLiteral("vehicle_cleanliness");
// Used for a level whose key is absent from the colour map. It must itself be "#" and six
// hexadecimal digits, because it goes through component() like a theme colour.
const QString NO_COLOUR = QStringLiteral("#666666");

// Stands in for the whole "colors" entry when the theme has none. It is not merged with a partial
// one: a theme map holding just "good" leaves the other two levels on NO_COLOUR.
ThemeValue builtin_colours()
{
    ThemeValue::Map colours;
    colours.insert_or_assign(QStringLiteral("good"), ThemeValue(QStringLiteral("#4CAF50")));
    colours.insert_or_assign(QStringLiteral("medium"), ThemeValue(QStringLiteral("#FF9800")));
    colours.insert_or_assign(QStringLiteral("bad"), ThemeValue(QStringLiteral("#F44336")));
    return ThemeValue(std::move(colours));
}

// The decimal value of the two hexadecimal digits of `colour` at `from`.
int component(const QString& colour, int from)
{
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{2}")));
    const QString digits = colour.mid(from, 2);
    // A short colour fails here as well: for "#FFF" the digits at 1 are "FF", but those at 3 are
    // the single "F", which does not match. After this test toInt() cannot fail, so its success
    // flag is not asked for.
    if (!colour.startsWith(QLatin1Char('#')) || !hex.match(digits).hasMatch()) {
        throw ValueError(QStringLiteral("Couleur invalide: '") + colour + QLatin1Char('\''));
    }
    return digits.toInt(nullptr, 16);
}

} // namespace

QString level_radio_style(const QString& colour, const QString& image_path)
{
    // The offsets 1, 3 and 5 skip the "#" and take red, green and blue: "#4CAF50" gives 4C, AF and
    // 50, hence "rgba(76, 175, 80, 0.1)".
    const QString tint = QStringLiteral("rgba(%1, %2, %3, 0.1)")
                             .arg(component(colour, 1))
                             .arg(component(colour, 3))
                             .arg(component(colour, 5));
    const QString image = QStringLiteral("url(") + image_path + QLatin1Char(')');
    return style_rule(QStringLiteral("QRadioButton::indicator"),
               {
                   { QStringLiteral("width"), QStringLiteral("170px") },
                   { QStringLiteral("height"), QStringLiteral("170px") },
                   { QStringLiteral("border-radius"), QStringLiteral("25px") },
                   { QStringLiteral("border"), QStringLiteral("3px solid #FFF") },
                   { QStringLiteral("background-color"), QStringLiteral("white") },
                   { QStringLiteral("image"), image },
                   { QStringLiteral("image-position"), QStringLiteral("center") },
               })
        + style_rule(QStringLiteral("QRadioButton::indicator:checked"),
            {
                { QStringLiteral("background-color"), colour },
                { QStringLiteral("border"), QStringLiteral("4px solid ") + colour },
                { QStringLiteral("image"), image },
                { QStringLiteral("image-position"), QStringLiteral("center") },
            })
        // Last, so that a chosen option under the pointer shows the tint.
        + style_rule(QStringLiteral("QRadioButton::indicator:hover"),
            {
                { QStringLiteral("border"), QStringLiteral("4px solid ") + colour },
                { QStringLiteral("background-color"), tint },
                { QStringLiteral("image"), image },
                { QStringLiteral("image-position"), QStringLiteral("center") },
            });
}

Vehicle_cleanliness::Vehicle_cleanliness(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Vehicle_cleanliness::~Vehicle_cleanliness() = default;

// The section is tested first because value_or() looks for the key inside a section that must
// already be there; both gaps end in the same fallback.
ThemeValue Vehicle_cleanliness::setting(const QString& key, const ThemeValue& fallback) const
{
    const ThemeValue& theme = page_theme();
    return theme.contains(SECTION) ? value_or(theme[SECTION], key, fallback) : fallback;
}

// Reads the captions from the current translator, so the translator has to be renewed before each
// call. The order fixes the ids: "Bon" is 0, "Moyen" 1 and "Mauvais" 2.
std::vector<CleanlinessLevel> Vehicle_cleanliness::levels() const
{
    // The stored words and the pictures are the same in every edition and language.
    return {
        { QStringLiteral("Bon"), translator->tr(QStringLiteral("cleanliness_good")), QStringLiteral("good"),
            QStringLiteral("ui/assets/img/vorrel/good.png") },
        { QStringLiteral("Moyen"), translator->tr(QStringLiteral("cleanliness_medium")), QStringLiteral("medium"),
            QStringLiteral("ui/assets/img/vorrel/medium.png") },
        { QStringLiteral("Mauvais"), translator->tr(QStringLiteral("cleanliness_bad")), QStringLiteral("bad"),
            QStringLiteral("ui/assets/img/vorrel/bad.png") },
    };
}

// The steps depend on each other: the levels need the translator, the options need the levels, and
// the logo can be connected only once the header has been created.
void Vehicle_cleanliness::build()
{
    company = args().assets_name;
    page_theme();
    translator = app_state().get_translator(SECTION);
    CLEANLINESS_LEVELS = levels();
    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header());
    create_cleanliness_section(main_layout);
    connect(header->logoButton, &QPushButton::clicked, this, &Vehicle_cleanliness::reset_radio_buttons);
}

void Vehicle_cleanliness::create_cleanliness_section(QVBoxLayout* main_layout)
{
    auto* frame = new QFrame(this);
    // The three pictures, two gaps and side margins take 3 x 170 + 2 x 60 + 2 x 40 = 710 pixels
    // before borders and wide captions, which leaves room under this limit.
    frame->setMaximumWidth(1200);
    frame->setStyleSheet(to_text(setting(QStringLiteral("frame_style"), QString())));
    auto* cleanliness_layout = new QVBoxLayout(frame);
    cleanliness_layout->setSpacing(40);
    cleanliness_layout->setContentsMargins(40, 40, 40, 40);

    auto* levels_layout = new QHBoxLayout();
    cleanliness_layout->addLayout(levels_layout);
    levels_layout->setSpacing(60);
    levels_layout->setAlignment(Qt::AlignCenter);
    // Created before the loop because create_level_option() adds each radio button to it; the loop
    // index becomes the button's id.
    button_group = new QButtonGroup(this);
    for (std::size_t i = 0; i < CLEANLINESS_LEVELS.size(); ++i) {
        levels_layout->addLayout(create_level_option(CLEANLINESS_LEVELS[i], int(i), frame));
    }
    connect(button_group, &QButtonGroup::buttonClicked, this, &Vehicle_cleanliness::check_selection);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), frame);
    // Matches the empty choice of a new page; check_selection() enables the button after a click
    // on an option.
    validate_button->setEnabled(false);
    validate_button->setCursor(Qt::PointingHandCursor);
    validate_button->setStyleSheet(to_text(setting(QStringLiteral("validate_button_style"), QString())));
    cleanliness_layout->addWidget(validate_button, 0, Qt::AlignCenter);
    main_layout->addWidget(frame, 0, Qt::AlignCenter);

    if (is_small_screen()) {
        // The 170 pixel options, their captions and the button with the written gaps overrun 600 pixels.
        cleanliness_layout->setSpacing(8);
        cleanliness_layout->setContentsMargins(16, 0, 16, 0);
        for (QAbstractButton* radio : button_group->buttons()) {
            // A later rule for the same selector replaces only width and height, so the picture,
            // border and colours of level_radio_style() stay in force.
            append_style(radio, QStringLiteral("QRadioButton::indicator { width: 130px; height: 130px; }"));
        }
        append_style(validate_button, QStringLiteral("QPushButton { margin-top: 4px; padding: 8px; }"));
    }

    connect(validate_button, &QPushButton::clicked, this, &Vehicle_cleanliness::validate_cleanliness);
}

// Returns a layout without a parent; the caller's addLayout() takes ownership of it. The radio
// button and the label belong to `frame` from their creation.
QVBoxLayout* Vehicle_cleanliness::create_level_option(const CleanlinessLevel& level, int index, QFrame* frame)
{
    const ThemeValue colours = setting(QStringLiteral("colors"), builtin_colours());
    const QString colour = colours.contains(level.level_key) ? to_text(colours[level.level_key]) : NO_COLOUR;
    // Worked out before any widget is created, so an invalid colour throws without leaving a
    // half-made option in the frame.
    const QString style = level_radio_style(colour, level.image_path);

    auto* level_layout = new QVBoxLayout();
    level_layout->setSpacing(15);
    level_layout->setAlignment(Qt::AlignCenter);
    auto* radio_button = new QRadioButton(frame);
    radio_button->setStyleSheet(style);
    radio_button->setCursor(Qt::PointingHandCursor);
    button_group->addButton(radio_button, index);
    level_layout->addWidget(radio_button, 0, Qt::AlignCenter);

    auto* label = new QLabel(level.caption, frame);
    label->setStyleSheet(to_text(setting(QStringLiteral("level_label_style"), QString())));
    label->setAlignment(Qt::AlignCenter);
    level_layout->addWidget(label);
    // Pushed in level order, which lets refresh_ui() match captions to labels by index.
    caption_labels.push_back(label);
    return level_layout;
}

// Changes texts only. The radio buttons and their ids are left alone, so a choice made before a
// language change still points to the same level and stored word.
void Vehicle_cleanliness::refresh_ui()
{
    translator = app_state().get_translator(SECTION);
    CLEANLINESS_LEVELS = levels();
    for (std::size_t i = 0; i < CLEANLINESS_LEVELS.size() && i < caption_labels.size(); ++i) {
        caption_labels[i]->setText(CLEANLINESS_LEVELS[i].caption);
    }
    refresh_header();
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
}

void Vehicle_cleanliness::start_visit()
{
    reset_radio_buttons();
}

void Vehicle_cleanliness::check_selection()
{
    validate_button->setEnabled(button_group->checkedButton() != nullptr);
}

void Vehicle_cleanliness::validate_cleanliness()
{
    in_slot("validate_cleanliness", [this] {
        // checkedId() is -1 when nothing is chosen, so the range test both skips an empty choice
        // and protects the index. Id 1 records "Moyen", whatever caption is shown.
        const int id = button_group->checkedId();
        if (id >= 0 && std::size_t(id) < CLEANLINESS_LEVELS.size()) {
            app_state().booking_activities_extras().push_back(
                activity_extra(QStringLiteral("vehicleCleanliness"), CLEANLINESS_LEVELS[std::size_t(id)].stored_label));
            navigate_to(QStringLiteral("Vehicle_bodywork"));
        }
    });
    // Placed after the slot body instead of inside its condition, so the options are also cleared
    // when no valid id was found and nothing was recorded.
    reset_radio_buttons();
}

void Vehicle_cleanliness::reset_radio_buttons()
{
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted
    // during the loop and restored afterwards; without the restoring, several options could be
    // checked together.
    button_group->setExclusive(false);
    for (QAbstractButton* button : button_group->buttons()) {
        button->setChecked(false);
    }
    button_group->setExclusive(true);
    // setChecked() does not emit buttonClicked, so check_selection() is not run by the loop and
    // the button has to be disabled here.
    validate_button->setEnabled(false);
}

} // namespace kelta::vorrel
