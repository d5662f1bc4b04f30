#pragma once

#include "ui/app_state.h"
#include "ui/page_templates/vehicle_check_page.h"
#include "ui/theme/theme_value.h"

#include <QString>

#include <utility>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace kelta
{

// One yes-or-no point of a vehicle checklist: a fixed name that is never shown, the text of its row, and the
// extra field its answer is recorded under.
struct CheckItem
{
    QString name;
    QString display_text;
    QString extra_field;
};
using CheckItems = std::vector<CheckItem>;

// The answer of one row: the text the row shows and its exclusive pair of buttons, yes first, no second. The
// group is null for a position whose row could not be found again.
struct AnswerGroup
{
    QString display_text;
    QButtonGroup* group = nullptr;
};
// The rows' answers by position: two rows that show the same text keep their own answers.
using AnswerGroups = std::vector<AnswerGroup>;

// The parts that the anomaly and the cleanliness checklists share: their style rules, their rows and what
// their answers become.
namespace checklist
{

// A length for a rule that gives its unit itself: a bare number (24, "24", "2.5") gets "px"; a value that already
// carries a unit or names a keyword ("20px", "10px 20px", "none") stays as written, so that "20px" does not
// become "20pxpx", which Qt would drop.
QString px(const ThemeValue& value);

// The frame around the rows, from its entry (background, color, border-radius, padding).
QString FRAME_STYLE(const ThemeValue& frame);
// The row labels and column titles, from their entry (font-size, color, padding).
QString LABEL_STYLE(const ThemeValue& label);
// The yes or the no buttons (`side` "yes" or "no"), from the section's radio_button_<side>,
// radio_button_<side>_indicator and radio_button_<side>_indicator_checked entries.
QString RADIO_BUTTON_STYLE(const ThemeValue& section, const QString& side);
QString RADIO_BUTTON_YES_STYLE(const ThemeValue& section);
QString RADIO_BUTTON_NO_STYLE(const ThemeValue& section);

// Each layout below goes into `parent` as soon as it is made, and each widget is made inside its parent: a theme
// key that turns out missing half-way through the build then leaves nothing behind.

// The column-title row at the end of `parent`: a stretch, the yes title, a fixed 75 px, the no title.
QHBoxLayout* create_column_titles(QBoxLayout* parent, QLabel* yes_label, QLabel* no_label, const QString& label_style);

// The two buttons of a row, yes then no, children of `owner`: no text, a pointing-hand cursor, their styles.
std::pair<QRadioButton*, QRadioButton*> create_radio_buttons(QWidget* owner, const ThemeValue& section);

// A row named `row_name` at the end of `parent`: the label, a stretch, a fixed 100 px, yes, a fixed 50 px, no.
// Returns the row and the new exclusive group of its two buttons; the group belongs to `owner`.
std::pair<QHBoxLayout*, QButtonGroup*> create_row(QWidget* owner, QBoxLayout* parent, const QString& row_name,
    QLabel* label, const std::pair<QRadioButton*, QRadioButton*>& buttons);

// Whether every row holds an answer (no row at all counts as answered).
bool all_answered(const AnswerGroups& states);
// Leaves every row without an answer; an exclusive group keeps one button checked, so exclusivity is lifted
// while the buttons are unchecked.
void clear_answers(const AnswerGroups& states);

// The rows again after the items' texts changed: the label of the row named `row_prefix` + position shows the
// item's text, and the row keeps its group. A position whose row or label is missing keeps no group.
AnswerGroups relabel_rows(
    const QWidget& page, const QString& row_prefix, const CheckItems& items, const AnswerGroups& states);

// One activity extra per item, in item order: {"extra_field": the item's field, "value": "True" unless the row's
// no button is the checked one, then "False"}. An item whose row has no group records nothing.
ActivityExtras answers_of(const CheckItems& items, const AnswerGroups& states);

} // namespace checklist

// What the anomaly and the cleanliness checklists have in common: under the header, a frame of rows, each a text
// with a yes and a no button, and a validate button that is enabled once every row is answered. Every showing and
// the header's logo clear the answers. The pages give the rows' items and answers, their styles and their texts.
class YesNoChecklist : public VehicleCheckPage
{
    Q_OBJECT

public:
    ~YesNoChecklist() override;

    // The selected theme; the header takes it whole.
    const ThemeValue* full_theme = nullptr;

    QVBoxLayout* main_layout = nullptr;
    QLabel* yes_label = nullptr;
    QLabel* no_label = nullptr;
    QPushButton* validate_button = nullptr;

public slots:
    // Enables validate exactly when every row holds an answer.
    void check_all_answered();
    // Unchecks every row and disables validate.
    void reset_radio_buttons();

protected:
    YesNoChecklist(PageArgs args, PageServices services);

    // The page's rows: their items and their answers, by position.
    virtual CheckItems& checklist_items() = 0;
    virtual AnswerGroups& checklist_answers() = 0;

    // The header titled with the translation of "title"; its logo also clears the answers, after its own return
    // to Home.
    void create_header(QVBoxLayout* layout);
    // `frame` (a child of the page) at most 1200 wide, centred in `layout`, holding the column titles; the rows
    // and the button go into the layout returned.
    QVBoxLayout* create_frame(
        QVBoxLayout* layout, QFrame* frame, const QString& frame_style, const QString& label_style);
    // The next row of the frame, named `row_prefix` + its position, with its answers recorded.
    QHBoxLayout* create_row(
        const QString& row_prefix, const QString& display_text, const QString& label_style, const ThemeValue& section);
    // In the frame, disabled, with the pointing-hand cursor.
    QPushButton* create_validate(const QString& text, const QString& style);

    // After the items' texts changed: the rows relabelled, the answers cleared, the header's title and help text,
    // the column titles and validate in the language of `translator`.
    void refresh_rows_and_texts(const QString& row_prefix);
    // The current extras followed by one answer per item.
    void append_answers();

private:
    // The frame of the rows and its layout, once create_frame() has made them.
    QFrame* m_frame = nullptr;
    QVBoxLayout* m_frame_layout = nullptr;
};

} // namespace kelta
