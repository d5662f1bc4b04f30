/*
 * Shows four conditions as check boxes and lets the customer go on only while all of them are
 * ticked. A change of any box runs check_all_conditions(), which sets the validate button's state
 * and look. on_validate() records the answers, clears the boxes and asks the journey for the next
 * page. checkbox_keys, checkboxes, checkbox_labels and FIELDS are matched by index. build() must
 * run first, since the other methods use the widgets it makes.
 */
#include "ui/page_customs/belltrove/broyage_conditions.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/page_templates/vehicle_check_page.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/style_rule.h"
#include "ui/theme/theme_value.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelta::belltrove
{

namespace
{

// Names both the theme entry and the translation section of this page.
const QString SECTION = QStringLiteral("broyage_conditions");

// The extra field of each condition, in the order of the boxes.
const char* const FIELDS[]
    = { "broyageResidentOfCommune", "broyagePersonalUseOnly", "broyageBranchDiameterLimit", "broyageNoDuplicateKeys" };

// A press on a condition's text turns its box over, as a click on the box does.
class PressTogglesBox : public QObject
{
public:
    PressTogglesBox(QCheckBox* box, QObject* parent)
        : QObject(parent)
        , m_box(box)
    {
    }

protected:
    // setChecked emits stateChanged when the state turns, so a press on the text reaches
    // check_all_conditions() by the same path as a click on the box.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_box->setChecked(!m_box->isChecked());
        }
        // The base class returns false, so the press still goes on to the label.
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned. The filter belongs to the label, which sits in the same row widget as the box.
    QCheckBox* m_box;
};

} // namespace

Broyage_conditions::Broyage_conditions(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Broyage_conditions::~Broyage_conditions() = default;

void Broyage_conditions::build()
{
    company = args().assets_name;
    // Looked up only so that a theme without settings fails before the widgets are made.
    page_theme()[QStringLiteral("settings")];
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void Broyage_conditions::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& section = theme[SECTION];
    const ThemeValue& fonts = theme[QStringLiteral("settings")][QStringLiteral("fonts")];
    const QString background = QStringLiteral("background: ") + to_text(section["background"]) + QLatin1Char(';');
    const QString label_style
        = QStringLiteral("color: ") + to_text(section["title_color"]) + QStringLiteral("; background: transparent;");
    const QString checkbox_style = to_text(section["checkbox_style"]);
    const QFont label_font(to_text(fonts["default-font"]), int(whole_number(fonts["default-size"])));
    QFont button_font(to_text(fonts["title-font"]), int(whole_number(fonts["title-size"])));
    button_font.setBold(true);

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    header
        = new Header(translator->tr(QStringLiteral("subtitle")), theme, company, args().navigate_to, args().app_state);
    header->setParent(this);
    main_layout->addWidget(header);

    auto* scroll_area = new QScrollArea(this);
    // The content follows the viewport's width, so the long texts wrap there, and it scrolls when
    // it is taller than the viewport.
    scroll_area->setWidgetResizable(true);
    scroll_area->setStyleSheet(background);
    auto* content = new QFrame(scroll_area);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(80, 40, 80, 40);
    content_layout->setSpacing(30);

    checkbox_keys = { QStringLiteral("checkbox_1"), QStringLiteral("checkbox_2"), QStringLiteral("checkbox_3"),
        QStringLiteral("checkbox_4") };
    for (const QString& key : checkbox_keys) {
        auto* row = new QWidget(content);
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(0, 0, 0, 0);
        row_layout->setSpacing(15);
        auto* box = new QCheckBox(row);
        box->setStyleSheet(checkbox_style);
        box->setCursor(Qt::PointingHandCursor);
        box->setFixedSize(80, 80);
        // validate_button does not exist yet and check_all_conditions() uses it, so no box may
        // change state until the button is made below.
        connect(box, &QCheckBox::stateChanged, this, [this] {
            at_slot_edge(
                page_name(), page_name() + QStringLiteral(".check_all_conditions"), [this] { check_all_conditions(); });
        });
        checkboxes.push_back(box);
        auto* label = new QLabel(translator->tr(key), row);
        label->setFont(label_font);
        label->setWordWrap(true);
        label->setStyleSheet(label_style);
        label->setCursor(Qt::PointingHandCursor);
        // The label is the filter's parent and deletes it; installEventFilter alone takes no
        // ownership.
        label->installEventFilter(new PressTogglesBox(box, label));
        checkbox_labels.push_back(label);
        // Keeps the box level with the first line when the text wraps over several.
        row_layout->addWidget(box, 0, Qt::AlignTop);
        row_layout->addWidget(label, 1);
        // The content's style sheet has no selector and so reaches its children too; the row sets
        // a background of its own against it.
        row->setStyleSheet(QStringLiteral("background: transparent;"));
        content_layout->addWidget(row);
    }
    // Takes up the spare height, which keeps the validate button at the bottom.
    content_layout->addStretch();

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), content);
    validate_button->setFont(button_font);
    validate_button->setFixedHeight(80);
    validate_button->setFixedWidth(200);
    validate_button->setCursor(Qt::PointingHandCursor);
    validate_button->setEnabled(false);
    update_button_style(false);
    connect(validate_button, &QPushButton::clicked, this,
        [this] { at_slot_edge(page_name(), page_name() + QStringLiteral(".on_validate"), [this] { on_validate(); }); });
    auto* button_layout = new QVBoxLayout();
    button_layout->addWidget(validate_button, 0, Qt::AlignCenter);
    content_layout->addLayout(button_layout);

    if (is_small_screen()) {
        // Four 80 pixel rows with the written gaps and the button overrun a 600 pixel screen under the header.
        content_layout->setContentsMargins(60, 12, 60, 12);
        content_layout->setSpacing(8);
        // The four boxes together drop from 320 to 224 pixels in height, and the button from 80 to
        // 64. A row can still be taller than its box when its text wraps.
        for (QCheckBox* box : checkboxes) {
            box->setFixedSize(56, 56);
        }
        validate_button->setFixedHeight(64);
    }

    content->setStyleSheet(background);
    scroll_area->setWidget(content);
    main_layout->addWidget(scroll_area);
}

void Broyage_conditions::check_all_conditions()
{
    bool all_ticked = true;
    // One clear box settles the result: with 1, 2 and 4 ticked, box 3 turns it false and box 4
    // cannot turn it back.
    for (const QCheckBox* box : checkboxes) {
        all_ticked = all_ticked && box->isChecked();
    }
    // State and look are set as a pair, here and in reset_checkboxes(): the style sheet has no
    // :disabled rule, so setEnabled alone would leave the old look.
    validate_button->setEnabled(all_ticked);
    update_button_style(all_ticked);
}

void Broyage_conditions::update_button_style(bool enabled)
{
    const ThemeValue& section = page_theme()[SECTION];
    const ThemeValue& look = section[enabled ? "validate_button" : "validate_button_disabled"];
    QString style = style_rule(QStringLiteral("QPushButton"),
        {
            { QStringLiteral("background"), to_text(look["background"]) },
            { QStringLiteral("color"), to_text(look["color"]) },
            { QStringLiteral("border"), to_text(look["border"]) },
            { QStringLiteral("border-radius"), to_text(look["border-radius"]) },
        });
    // A disabled button gets no hover rule and so does not react to the pointer.
    if (enabled) {
        style += style_rule(QStringLiteral("QPushButton:hover"),
            { { QStringLiteral("background"),
                to_text(value_or(look, QStringLiteral("hover-background"), look["background"])) } });
    }
    // Replaces the whole sheet, so the hover rule of the enabled look goes away when the button is
    // disabled.
    validate_button->setStyleSheet(style);
}

void Broyage_conditions::on_validate()
{
    ActivityExtras& extras = args().app_state->booking_activities_extras();
    // Box i is recorded under FIELDS[i], so a fifth box needs a fifth field name.
    for (std::size_t i = 0; i < checkboxes.size(); ++i) {
        // Through the button all four are recorded as accepted, because it works only with every
        // box ticked; the other value can come only from a direct call.
        extras.push_back(activity_extra(QLatin1String(FIELDS[i]),
            checkboxes[i]->isChecked() ? QStringLiteral("acceptée") : QStringLiteral("non acceptée")));
    }
    // Must follow the loop above, which reads the boxes that this clears.
    reset_checkboxes();
    JsonValue::Object context;
    // The action is all that the journey's conditions receive here; the four answers go into the
    // extras alone.
    context.insert_or_assign(QStringLiteral("user_action"), JsonValue(args().app_state->action()));
    const QStringList next_pages = get_next_pages(page_name(), context);
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
}

void Broyage_conditions::reset_checkboxes()
{
    for (QCheckBox* box : checkboxes) {
        box->setChecked(false);
    }
    // Not left to the boxes' signals: a box that is already clear emits no stateChanged, so with
    // all four clear the loop triggers nothing.
    validate_button->setEnabled(false);
    update_button_style(false);
}

void Broyage_conditions::refresh_ui()
{
    translator = args().app_state->get_translator(SECTION);
    const QString help_text
        = args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("subtitle")));
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    for (std::size_t i = 0; i < checkbox_labels.size(); ++i) {
        checkbox_labels[i]->setText(translator->tr(checkbox_keys.at(qsizetype(i))));
    }
    header->update_help_button_text(help_text);
    // Ticks left by a customer who went away without validating are dropped here.
    reset_checkboxes();
}

} // namespace kelta::belltrove
