/*
 * Asks for a parking place, a floor and a car park, and adds the answers to the booking's activity
 * extras in the application state. The build first turns theme entries into style sheet text, then
 * lays out three columns under the page header and connects each input to validate_form, which
 * decides whether the next button shows. A click on next stores the answers, empties the form and
 * moves on after a short delay. The build has to come before refresh_ui, validate_form and
 * reset_form, since they work on the widgets it makes.
 */
#include "ui/page_customs/dunstaval/parking_info.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/vorrel/combo_box_item_delegate.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/touch_line_edit.h"
#include "ui/theme/theme_value.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace kelta::dunstaval
{

namespace
{

// The height of the form's labels.
constexpr int LABEL_HEIGHT = 25;

// Names both the page's entry in the theme and the section its translator is taken from.
const QString SECTION = QStringLiteral("parking_info");

using Declarations = std::initializer_list<std::pair<const char*, const char*>>;

// "property: value; " for each pair, the value under its key in `entry`, in the order given.
QString declarations(const ThemeValue& entry, Declarations pairs)
{
    // The pairs let a theme key differ from its CSS property: { "padding-right", "padding_right" }
    // with the value 30px gives "padding-right: 30px; ".
    QString text;
    for (const auto& [property, key] : pairs) {
        text += QLatin1String(property) + QStringLiteral(": ") + to_text(entry[key]) + QStringLiteral("; ");
    }
    return text;
}

// Each declaration under the key of the same name.
QString same_keys(const ThemeValue& entry, std::initializer_list<const char*> names)
{
    QString text;
    for (const char* name : names) {
        text += QLatin1String(name) + QStringLiteral(": ") + to_text(entry[name]) + QStringLiteral("; ");
    }
    return text;
}

// Relies on `body` ending in "; ", as the two helpers above leave it, and ends in a blank itself
// so that rules can be joined directly: "QListView { color: red; } ".
QString rule(const QString& selector, const QString& body)
{
    return selector + QStringLiteral(" { ") + body + QStringLiteral("} ");
}

} // namespace

Parking_info::Parking_info(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Parking_info::~Parking_info() = default;

void Parking_info::build()
{
    // The translator has to be set before init_ui, which takes the label texts from it.
    company = args().assets_name;
    page_theme();
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

TouchLineEdit* Parking_info::create_field(int width, const QString& style)
{
    // The callback hands the touched widget to open_keyboard, so both fields share one way in to
    // the keyboard dialog.
    auto* field = new TouchLineEdit([this](QWidget* widget) { open_keyboard(widget); }, this);
    field->setFixedWidth(width);
    field->setStyleSheet(style);
    field->setCursor(Qt::PointingHandCursor);
    return field;
}

void Parking_info::init_ui()
{
    const ThemeValue& parking = page_theme()[SECTION];
    // Every style first: a missing key then fails the build before any widget is made.
    const QString container_style = same_keys(parking["container"], { "background", "border", "border-radius" });
    // The container's sheet has no selector, so Qt applies it to the child widgets too; "border:
    // none" keeps its frame from being drawn around this label as well.
    const QString instruction_style = same_keys(parking["instruction_label"],
                                          { "background", "font-size", "font-weight", "color", "margin-bottom" })
        + QStringLiteral("border: none; ");
    const QString label_style = same_keys(parking["label_style"],
        { "background", "font-size", "font-weight", "opacity", "letter-spacing", "color", "margin-bottom" });
    const QString field_style = same_keys(
        parking["field_style"], { "border-radius", "background", "color", "padding", "font-size", "border" });

    const ThemeValue& combo = parking["combo_style"];
    // The box starts from the text fields' declarations so that it matches them. padding-right
    // comes after the field's padding and so overrides its right side only.
    const QString combo_style
        = rule(QStringLiteral("QComboBox"),
              field_style
                  + declarations(combo, { { "padding-right", "padding_right" }, { "font-weight", "font_weight" } }))
        + rule(QStringLiteral("QComboBox::drop-down"), same_keys(combo["drop_down"], { "border", "width" }))
        + rule(QStringLiteral("QComboBox::down-arrow"),
            declarations(combo["down_arrow"],
                { { "image", "image" }, { "border-left", "border_left" }, { "border-right", "border_right" },
                    { "border-top", "border_top" }, { "margin-right", "margin_right" } }))
        + rule(QStringLiteral("QComboBox:hover"),
            declarations(combo["hover"], { { "border-color", "border_color" }, { "background", "background" } }))
        + rule(QStringLiteral("QComboBox:focus"),
            declarations(combo["focus"],
                { { "border-color", "border_color" }, { "background", "background" }, { "outline", "outline" } }));

    const ThemeValue& dropdown = parking["combo_dropdown_style"];
    const QString dropdown_style
        = rule(QStringLiteral("QListView"),
              declarations(dropdown["list_view"],
                  { { "border", "border" }, { "border-radius", "border_radius" }, { "background", "background" },
                      { "color", "color" }, { "selection-background-color", "selection_background_color" },
                      { "font-size", "font_size" }, { "outline", "outline" } }))
        + rule(QStringLiteral("QListView::item"),
            declarations(dropdown["item"],
                { { "padding", "padding" }, { "border-bottom", "border_bottom" }, { "min-height", "min_height" } }))
        + rule(QStringLiteral("QListView::item:hover"), same_keys(dropdown["item_hover"], { "background", "color" }))
        + rule(QStringLiteral("QListView::item:selected"),
            declarations(dropdown["item_selected"],
                { { "background", "background" }, { "color", "color" }, { "font-weight", "font_weight" } }));

    const ThemeValue& button = parking["next_button"];
    const ThemeValue& button_default = button["default"];
    // A pressed button is usually hovered too, and both rules are equally specific, so the later
    // one wins: pressed has to stay after hover.
    const QString next_button_style
        = rule(QStringLiteral("QPushButton"),
              same_keys(
                  button_default, { "font-size", "border-radius", "background", "color", "font-weight", "border" }))
        + rule(QStringLiteral("QPushButton:enabled"), same_keys(button["enabled"], { "background" }))
        + rule(QStringLiteral("QPushButton:hover:enabled"), same_keys(button["hover"], { "background" }))
        + rule(QStringLiteral("QPushButton:pressed:enabled"), same_keys(button["pressed"], { "background" }));
    // Read before the first widget is made, because a size that is no whole number throws here.
    const QSize next_size = button_default_size(button_default);

    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header());

    container = new QFrame(this);
    container->setStyleSheet(container_style);
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(24);
    container_layout->setContentsMargins(32, 32, 32, 32);
    // Together with the stretch after the next button, this centres the form vertically in the
    // container.
    container_layout->addStretch();

    instruction_label = new QLabel(translator->tr(QStringLiteral("instruction_label")), this);
    instruction_label->setStyleSheet(instruction_style);
    instruction_label->setAlignment(Qt::AlignCenter);
    container_layout->addWidget(instruction_label);
    container_layout->addSpacing(20);

    auto* fields_layout = new QHBoxLayout();
    fields_layout->setSpacing(50);
    fields_layout->setContentsMargins(0, 0, 0, 0);
    // Paired with the stretch after the last column, which keeps the three columns centred as a
    // group.
    fields_layout->addStretch();

    parking_col = new QVBoxLayout();
    parking_col->setSpacing(8);
    parking_label = create_label(translator->tr(QStringLiteral("parking_label")), label_style, LABEL_HEIGHT);
    parking_label->setAlignment(Qt::AlignCenter);
    parking_col->addWidget(parking_label);
    place_edit = create_field(280, field_style);
    parking_col->addWidget(place_edit, 0, Qt::AlignCenter);
    fields_layout->addLayout(parking_col);

    etage_col = new QVBoxLayout();
    etage_col->setSpacing(8);
    etage_label = create_label(translator->tr(QStringLiteral("etage_label")), label_style, LABEL_HEIGHT);
    etage_label->setAlignment(Qt::AlignCenter);
    etage_col->addWidget(etage_label);
    etage_edit = create_field(180, field_style);
    etage_col->addWidget(etage_edit, 0, Qt::AlignCenter);
    fields_layout->addLayout(etage_col);

    parking_name_col = new QVBoxLayout();
    parking_name_col->setSpacing(8);
    parking_name_label = create_label(translator->tr(QStringLiteral("parking_name_label")), label_style, LABEL_HEIGHT);
    parking_name_label->setAlignment(Qt::AlignCenter);
    // This label is 55 high from the build on, in place of LABEL_HEIGHT; refresh_ui gives the
    // other two the same height, so the inputs below them line up.
    parking_name_label->setFixedHeight(55);
    parking_name_label->setFixedWidth(300);
    parking_name_col->addWidget(parking_name_label);
    // The entries come from parking_names, whose first one is empty, so index 0 means no choice;
    // reset_form and validate_form both depend on that.
    parking_name_combo = vorrel::make_form_combo(
        this, parking_names, 250, combo_style, dropdown_style, parking_name_delegate, 150, 300, 400);
    parking_name_col->addWidget(parking_name_combo, 0, Qt::AlignCenter);
    fields_layout->addLayout(parking_name_col);
    fields_layout->addStretch();

    container_layout->addLayout(fields_layout);
    // The written gap under the fields leaves no room for the button on a 600 pixel screen.
    container_layout->addSpacing(on_small_screen(24, 120));

    next_button = create_next_button(container_layout, next_size, next_button_style);
    container_layout->addStretch();

    connect(next_button, &QPushButton::clicked, this,
        [this] { in_slot("on_next_clicked", [this] { on_next_clicked(); }); });
    // One handler serves all three inputs, since the button depends on them together and each
    // change has to check the whole form.
    const auto validate_in_slot = [this] { in_slot("validate_form", [this] { validate_form(); }); };
    // textChanged also fires when code changes the text, so clearing a field in reset_form runs
    // validate_form as well.
    connect(place_edit, &QLineEdit::textChanged, this, validate_in_slot);
    connect(etage_edit, &QLineEdit::textChanged, this, validate_in_slot);
    connect(parking_name_combo, &QComboBox::currentTextChanged, this, validate_in_slot);
    // No input has changed yet, so no signal has set the button's state; this call hides it while
    // the form is empty.
    validate_form();

    main_layout->addWidget(container);
}

void Parking_info::refresh_ui()
{
    // Fetched again because the language may have changed since the build; the texts below all
    // come from this translator.
    translator = app_state().get_translator(SECTION);
    reset_form();
    refresh_header();
    const std::pair<QLabel*, const char*> labels[] = {
        { instruction_label, "instruction_label" },
        { parking_label, "parking_label" },
        { etage_label, "etage_label" },
        { parking_name_label, "parking_name_label" },
    };
    for (const auto& [label, key] : labels) {
        label->setText(translator->tr(QLatin1String(key)));
    }
    parking_label->setFixedHeight(55);
    etage_label->setFixedHeight(55);
    next_button->setText(translator->tr(QStringLiteral("next_button")));
    // The placeholders get their text here and not in init_ui, so they appear once the page has
    // been refreshed.
    place_edit->setPlaceholderText(translator->tr(QStringLiteral("parking_placeholder")));
    etage_edit->setPlaceholderText(translator->tr(QStringLiteral("etage_placeholder")));
}

void Parking_info::validate_form()
{
    // Trimming is for the test only: "  " counts as empty, while " A12 " counts as filled and
    // keeps its blanks. The car park is compared untrimmed, its empty entry being the empty
    // string.
    const bool filled = !place_edit->text().trimmed().isEmpty() && !etage_edit->text().trimmed().isEmpty()
        && !parking_name_combo->currentText().isEmpty();
    next_button->setVisible(filled);
}

void Parking_info::reset_form()
{
    // Each clear that changes a text already hides the button through validate_form; the explicit
    // hide at the end also covers a form that was empty before.
    place_edit->clear();
    etage_edit->clear();
    parking_name_combo->setCurrentIndex(0);
    next_button->hide();
}

void Parking_info::on_next_clicked()
{
    // Held by reference, so that the answers are appended to the application state's own list and
    // not to a copy.
    ActivityExtras& extras = args().app_state->booking_activities_extras();
    extras.push_back(activity_extra(QStringLiteral("parkingPlace"), place_edit->text()));
    extras.push_back(activity_extra(QStringLiteral("parkingFloor"), etage_edit->text()));
    extras.push_back(activity_extra(QStringLiteral("parkingName"), parking_name_combo->currentText()));
    // The answers have to be read before this, as it empties the inputs. It also hides the button,
    // so a second tap during the 100 ms wait cannot append them again. The timer has the page as
    // its context, so the call is dropped if the page is destroyed first, and it needs its own
    // in_slot because it runs after this handler has returned.
    reset_form();
    // The fixed next page, whichever page is shown by then.
    QTimer::singleShot(
        100, this, [this] { in_slot("on_next_clicked", [this] { navigate_to(QStringLiteral("Miles")); }); });
}

} // namespace kelta::dunstaval
