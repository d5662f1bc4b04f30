/*
 * Builds the drop-off form from the theme and the translations, keeps the next button in step with
 * the parking place, and turns the answers into activity extras. build() loads the translator and
 * init_ui() makes the widgets, connects them and runs validate_form() once for the first look of
 * the button. A change of the place leads back to validate_form(); a click on next leads to
 * on_next_clicked(), which reads the fields, then empties them through reset_form(), then
 * navigates. refresh_ui() goes through reset_form() and set_texts(), so both must work on a form
 * that is already built.
 */
#include "ui/page_customs/vorrel/dropoff_info.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/vorrel/combo_box_item_delegate.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/touch_text_edit.h"
#include "ui/theme/theme_value.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace kelta::vorrel
{

namespace
{

// The height of the form's labels.
constexpr int LABEL_HEIGHT = 20;

using Declarations = QList<std::pair<const char*, const char*>>;

// The declarations of a theme entry, one a line: a line break first, each line indented by `indent` blanks, the
// text closed by `indent` - 4 blanks.
QString declarations_style(const ThemeValue& entry, const Declarations& declarations, int indent)
{
    // With an indent of 12 and one pair whose value is white, the result is a line break, 12
    // blanks, "background: white;", a line break and 8 blanks. The indent must be at least 4, as
    // the closing line is 4 shorter.
    QString style = QStringLiteral("\n");
    for (const auto& [property, key] : declarations) {
        style += QString(indent, QLatin1Char(' ')) + QLatin1String(property) + QStringLiteral(": ")
            + to_text(entry[key]) + QStringLiteral(";\n");
    }
    return style + QString(indent - 4, QLatin1Char(' '));
}

// In these tables the first name of a pair is the style sheet property and the second the theme
// key its value is read from.
const Declarations CONTAINER { { "background", "background" }, { "border", "border" } };
const Declarations LABEL { { "background", "background" }, { "font-size", "font-size" },
    { "font-weight", "font-weight" }, { "opacity", "opacity" }, { "letter-spacing", "letter-spacing" },
    { "color", "color" } };
// Here the two names differ: background is read from input_bg and color from input_text.
const Declarations FIELD { { "border-radius", "border-radius" }, { "background", "input_bg" },
    { "color", "input_text" }, { "padding", "padding" }, { "font-size", "font-size" } };
const Declarations CHECKBOX_LABEL { { "background", "background" }, { "font-size", "font-size" },
    { "font-weight", "font-weight" }, { "color", "color" }, { "margin-top", "margin-top" } };
const Declarations BUTTON { { "font-size", "font-size" }, { "border-radius", "border-radius" },
    { "background", "background" }, { "color", "color" }, { "font-weight", "font-weight" } };

// What the page adds after the theme's rules: children without a background or border of their own.
const QString MODIFIED_CHILDREN_STYLE = QStringLiteral("\n"
                                                       "            QLabel, QLineEdit, QTextEdit, QCheckBox {\n"
                                                       "                background: none;\n"
                                                       "                border: none;\n"
                                                       "            }\n"
                                                       "        ");

// The values recorded for a test. They are constants and not translations, so an answer reads the
// same whatever language the page is shown in.
const QString EFFECTUE = QStringLiteral("Effectué");
const QString NON_EFFECTUE = QStringLiteral("Non effectué");

} // namespace

Dropoff_info::Dropoff_info(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Dropoff_info::~Dropoff_info() = default;

// The entry is looked up at each call, so validate_form() can take the button's look from it long
// after the build.
const ThemeValue& Dropoff_info::section() const
{
    return page_theme()[QStringLiteral("dropoff_info")];
}

void Dropoff_info::build()
{
    company = args().assets_name;
    page_theme();
    // Has to be set before init_ui(), which translates the labels while making them.
    translator = args().app_state->get_translator(QStringLiteral("dropoff_info"));
    init_ui();
}

// `delegate` is an output: the caller passes the member that is to point at the new list's
// delegate. The two looks of the list, closed and dropped down, come from `section`.
QComboBox* Dropoff_info::create_combo(const QStringList& entries, int width, ComboBoxItemDelegate*& delegate,
    int row_height, int popup_height, int focus_delay, const ThemeValue& section)
{
    return make_form_combo(this, entries, width, to_text(section[QStringLiteral("combo_style")]),
        to_text(section[QStringLiteral("combo_dropdown_style")]), delegate, row_height, popup_height, focus_delay);
}

// `checkbox` and `caption` are outputs, filled with the new widgets. The returned column belongs
// to no layout yet; the caller must add it to one, which also moves both widgets into that
// layout's widget.
QVBoxLayout* Dropoff_info::create_test_column(
    QCheckBox*& checkbox, QLabel*& caption, const QString& caption_key, const ThemeValue& section)
{
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    checkbox = new QCheckBox(this);
    checkbox->setStyleSheet(to_text(section[QStringLiteral("checkbox_img_style")]));
    checkbox->setCursor(Qt::PointingHandCursor);
    column->addWidget(checkbox, 0, Qt::AlignHCenter);
    caption = new QLabel(translator->tr(caption_key), this);
    caption->setStyleSheet(declarations_style(section[QStringLiteral("checkbox_label_style")], CHECKBOX_LABEL, 12));
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return column;
}

void Dropoff_info::init_ui()
{
    const ThemeValue& dropoff = section();
    // Every style first: a missing key then fails the build before any widget is made.
    const QString container_style = declarations_style(dropoff[QStringLiteral("container")], CONTAINER, 12);
    const QString label_style = declarations_style(dropoff[QStringLiteral("label_style")], LABEL, 12);
    const QString field_style = declarations_style(dropoff[QStringLiteral("field_style")], FIELD, 12);
    const ThemeValue& button_default = dropoff[QStringLiteral("next_button")][QStringLiteral("default")];
    const QString next_button_style = declarations_style(button_default, BUTTON, 12);
    // Read here with the styles because a malformed size throws as well, and should do so before
    // the page holds widgets.
    const QSize next_size = button_default_size(button_default);
    const QString combined_styles = to_text(dropoff[QStringLiteral("field_focus_style")])
        + to_text(dropoff[QStringLiteral("checkbox_text_style")]) + MODIFIED_CHILDREN_STYLE;
    // One callback serves the place field and both comment fields. It captures the page, which is
    // the parent the fields are made with, so they do not outlive it.
    const OpenKeyboardCallback keyboard = [this](QWidget* field) { open_keyboard(field); };

    QVBoxLayout* main_layout = create_main_layout();
    main_layout->addWidget(create_page_header());

    container = new QFrame(this);
    container->setStyleSheet(container_style);
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(16);
    container_layout->setContentsMargins(24, 24, 24, 24);

    auto* parking_layout = new QHBoxLayout();
    // Sub-layouts are attached before they are filled, so they have an owner from the start and
    // the widgets added later become children of the container.
    container_layout->addLayout(parking_layout);
    parking_layout->setSpacing(40);
    parking_layout->setContentsMargins(0, 30, 0, 0);

    parking_col = new QVBoxLayout();
    parking_layout->addLayout(parking_col);
    parking_col->setSpacing(2);
    parking_label = create_label(translator->tr(QStringLiteral("parking_label")), label_style, LABEL_HEIGHT);
    parking_col->addWidget(parking_label);
    place_edit = new TouchLineEdit(keyboard, this);
    place_edit->setFixedWidth(270);
    place_edit->setStyleSheet(field_style);
    place_edit->setCursor(Qt::PointingHandCursor);
    parking_col->addWidget(place_edit);

    parking_layout->addSpacerItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    etage_col = new QVBoxLayout();
    parking_layout->addLayout(etage_col);
    etage_col->setSpacing(2);
    etage_label = create_label(translator->tr(QStringLiteral("etage_label")), label_style, LABEL_HEIGHT);
    etage_col->addWidget(etage_label);
    // Five floors at 90 pixels a row make 450 pixels, more than the 250 asked for as the pop-up's
    // minimum. The longer focus delay of 400 ms applies to this list alone; the connector lists
    // use 200.
    etage_combo = create_combo(etages, 180, etage_delegate, 90, 250, 400, dropoff);
    etage_col->addWidget(etage_combo);

    connecteur_col = new QVBoxLayout();
    parking_layout->addLayout(connecteur_col);
    connecteur_col->setSpacing(2);
    connecteur_label = create_label(translator->tr(QStringLiteral("connecteur_label")), label_style, LABEL_HEIGHT);
    connecteur_col->addWidget(connecteur_label);
    auto* connecteur_combos_layout = new QHBoxLayout();
    connecteur_col->addLayout(connecteur_combos_layout);
    connecteur_combos_layout->setSpacing(8);
    connecteur_chiffre_combo
        = create_combo(connecteurs_chiffres, 85, connecteur_chiffre_delegate, 70, 250, 200, dropoff);
    connecteur_combos_layout->addWidget(connecteur_chiffre_combo);
    // No pop-up minimum: the two letters need only 2 x 70 = 140 pixels, so the 250 of the digit
    // list would leave an empty strip below them.
    connecteur_lettre_combo = create_combo(connecteurs_lettres, 85, connecteur_lettre_delegate, 70, 0, 200, dropoff);
    connecteur_combos_layout->addWidget(connecteur_lettre_combo);
    parking_layout->addStretch();

    auto* commentaire_layout = new QVBoxLayout();
    container_layout->addLayout(commentaire_layout);
    commentaire_edit = new TouchTextEdit(keyboard, this);
    commentaire_edit->setFixedHeight(80);
    commentaire_edit->setStyleSheet(field_style);
    commentaire_edit->setCursor(Qt::PointingHandCursor);
    // The text area of a QTextEdit is its viewport, which has a cursor of its own, so setting it
    // on the edit alone would not change it over the text.
    commentaire_edit->viewport()->setCursor(Qt::PointingHandCursor);
    commentaire_layout->addWidget(commentaire_edit);

    // Takes up spare height between the comment and the tests; a second stretch at the end of the
    // form shares it.
    container_layout->addStretch();

    test_section_layout = new QVBoxLayout();
    container_layout->addLayout(test_section_layout);
    test_section_layout->setSpacing(12);
    test_label = create_label(translator->tr(QStringLiteral("test_label")), label_style, LABEL_HEIGHT);
    test_section_layout->addWidget(test_label);
    checkbox_layout = new QHBoxLayout();
    test_section_layout->addLayout(checkbox_layout);
    checkbox_layout->setSpacing(40);
    multimedia_col
        = create_test_column(checkbox_multimedia, multimedia_label, QStringLiteral("multimedia_label"), dropoff);
    checkbox_layout->addLayout(multimedia_col);
    connectivite_col
        = create_test_column(checkbox_connectivite, connectivite_label, QStringLiteral("connectivite_label"), dropoff);
    checkbox_layout->addLayout(connectivite_col);
    // This column is not kept in a member, unlike the two before it; its box and caption are.
    checkbox_layout->addLayout(
        create_test_column(checkbox_cluster, cluster_label, QStringLiteral("cluster_label"), dropoff));
    test_commentaire_edit = new TouchTextEdit(keyboard, this);
    test_commentaire_edit->setFixedHeight(80);
    test_commentaire_edit->setStyleSheet(field_style);
    test_commentaire_edit->setCursor(Qt::PointingHandCursor);
    test_commentaire_edit->viewport()->setCursor(Qt::PointingHandCursor);
    test_section_layout->addWidget(test_commentaire_edit);

    next_button = create_next_button(container_layout, next_size, next_button_style);

    // Runs after the normal sizes are set, because it overrides them. The outer margins give back
    // 32 pixels, the parking row 26 and the two comment fields 48, which is 106 before the
    // narrower spacings count.
    if (is_small_screen()) {
        // The written sizes add up to more than a 600 pixel screen holds under the header.
        container_layout->setSpacing(6);
        container_layout->setContentsMargins(24, 8, 24, 8);
        parking_layout->setContentsMargins(0, 4, 0, 0);
        test_section_layout->setSpacing(4);
        commentaire_edit->setFixedHeight(56);
        test_commentaire_edit->setFixedHeight(56);
        for (QCheckBox* box : { checkbox_multimedia, checkbox_connectivite, checkbox_cluster }) {
            // Appended and not set, so that the theme's image rules for the box stay and only the
            // indicator's size is replaced.
            append_style(box, QStringLiteral("QCheckBox::indicator { width: 44px; height: 44px; }"));
        }
    }

    // The labels already have their texts, but the placeholders are set nowhere else, so this call
    // is needed on the first build too.
    set_texts();

    connect(next_button, &QPushButton::clicked, this,
        [this] { in_slot("on_next_clicked", [this] { on_next_clicked(); }); });
    const auto validate_in_slot = [this] { in_slot("validate_form", [this] { validate_form(); }); };
    connect(place_edit, &QLineEdit::textChanged, this, validate_in_slot);
    for (QCheckBox* box : { checkbox_multimedia, checkbox_connectivite, checkbox_cluster }) {
        connect(box, &QCheckBox::stateChanged, this, validate_in_slot);
    }
    // Nothing has changed yet, so no signal has fired: this call disables the button and replaces
    // the default look it was made with by the invalid one.
    validate_form();

    container_layout->addStretch();
    main_layout->addWidget(container);
    // A widget's own style sheet wins over its ancestor's, so the fields keep the background of
    // field_style, while the border, which field_style does not name, is removed by the page's
    // rule.
    setStyleSheet(combined_styles);
}

void Dropoff_info::set_texts()
{
    // Label and translation key stand side by side; a new label of the form belongs here as well,
    // or it keeps its old language at the next showing.
    const std::pair<QLabel*, const char*> labels[] = {
        { parking_label, "parking_label" },
        { etage_label, "etage_label" },
        { connecteur_label, "connecteur_label" },
        { test_label, "test_label" },
        { multimedia_label, "multimedia_label" },
        { connectivite_label, "connectivite_label" },
        { cluster_label, "cluster_label" },
    };
    for (const auto& [label, key] : labels) {
        label->setText(translator->tr(QLatin1String(key)));
    }
    next_button->setText(translator->tr(QStringLiteral("next_button")));
    place_edit->setPlaceholderText(translator->tr(QStringLiteral("parking_placeholder")));
    commentaire_edit->setPlaceholderText(translator->tr(QStringLiteral("commentaire_placeholder")));
    test_commentaire_edit->setPlaceholderText(translator->tr(QStringLiteral("test_commentaire_placeholder")));
}

void Dropoff_info::refresh_ui()
{
    // Must come before set_texts(), which reads this member; with the old translator the form
    // would stay in the previous language.
    translator = app_state().get_translator(QStringLiteral("dropoff_info"));
    reset_form();
    refresh_header();
    set_texts();
}

void Dropoff_info::validate_form()
{
    // Blanks are trimmed for the test only: three blanks leave the button disabled, while " B12"
    // enables it and is later recorded with its leading blank.
    const bool filled = !place_edit->text().trimmed().isEmpty();
    next_button->setEnabled(filled);
    // The word is also the theme key below next_button, so the theme needs both a valid and an
    // invalid entry next to the default one.
    const QString state = filled ? QStringLiteral("valid") : QStringLiteral("invalid");
    next_button->setStyleSheet(declarations_style(section()[QStringLiteral("next_button")][state], BUTTON, 16));
}

void Dropoff_info::reset_form()
{
    // Clearing a place that held text emits textChanged, which runs validate_form() and gives the
    // button its invalid look.
    place_edit->clear();
    // Index 0 is a real answer and not a blank one: an untouched form records floor "-1" and
    // connector "5A".
    etage_combo->setCurrentIndex(0);
    connecteur_chiffre_combo->setCurrentIndex(0);
    connecteur_lettre_combo->setCurrentIndex(0);
    commentaire_edit->clear();
    checkbox_multimedia->setChecked(false);
    checkbox_connectivite->setChecked(false);
    checkbox_cluster->setChecked(false);
    test_commentaire_edit->clear();
    // Covers the case in which the place was already empty and no textChanged came.
    next_button->setEnabled(false);
}

void Dropoff_info::on_next_clicked()
{
    const auto done = [](const QCheckBox* box) { return box->isChecked() ? EFFECTUE : NON_EFFECTUE; };
    // A reference to the application's own list: the answers are added behind whatever it already
    // holds, and nothing here removes earlier ones.
    ActivityExtras& extras = args().app_state->booking_activities_extras();
    extras.push_back(activity_extra(QStringLiteral("parkingPlace"), place_edit->text()));
    extras.push_back(activity_extra(QStringLiteral("parkingFloor"), etage_combo->currentText()));
    // Digit and letter are joined without a separator: "10" and "B" become "10B".
    extras.push_back(activity_extra(QStringLiteral("connectorType"),
        connecteur_chiffre_combo->currentText() + connecteur_lettre_combo->currentText()));
    extras.push_back(activity_extra(QStringLiteral("parkingComment"), commentaire_edit->toPlainText()));
    extras.push_back(activity_extra(QStringLiteral("testMultimedia"), done(checkbox_multimedia)));
    extras.push_back(activity_extra(QStringLiteral("testConnectivity"), done(checkbox_connectivite)));
    extras.push_back(activity_extra(QStringLiteral("testCluster"), done(checkbox_cluster)));
    extras.push_back(activity_extra(QStringLiteral("testComment"), test_commentaire_edit->toPlainText()));
    // Only after the answers have been read, since it empties the fields. It also disables next,
    // so a second tap during the 100 ms wait cannot append the eight answers again.
    reset_form();
    // The fixed next page, whichever page is shown by then.
    QTimer::singleShot(100, this,
        [this] { in_slot("on_next_clicked", [this] { navigate_to(QStringLiteral("Vehicle_cleanliness")); }); });
}

} // namespace kelta::vorrel
