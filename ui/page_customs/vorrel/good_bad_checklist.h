#pragma once

#include "ui/page_templates/vehicle_check_page.h"
#include "ui/page_templates/yes_no_checklist.h"

#include <QMargins>
#include <QString>

#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelta::vorrel
{

// One row of a good-or-bad grid: its fixed French name, its translation key and the extra field of its answer.
struct GridRow
{
    QString name;
    QString translation_key;
    QString extra_field;
};

// What the bodywork and the mechanical checks share: under the header, a frame holding a grid whose rows each have a
// good radio (group id 1) and a bad radio (group id 0), and a validate button enabled once every row is answered.
// Validation appends one extra per row, "True" for good and "False" for bad, clears the answers and goes to the
// page's next page. The answers stay over a trip to Help; a new visit and the header's logo clear them. Styles come
// from the page's theme section, a missing section or key giving an empty style sheet.
class GoodBadChecklist : public VehicleCheckPage
{
    Q_OBJECT

public:
    ~GoodBadChecklist() override;

    void build() override;
    // The texts of the current language again: title, help, validate and the row labels; the column titles keep
    // the language of the build, and the answers stay.
    void refresh_ui() override;
    // The next customer finds no row answered and validate disabled.
    void start_visit() override;

    // The rows with their labels in the language of `translator`, in row order.
    CheckItems elements() const;

    // The rows' answers by row; the group holds the good radio (id 1) first, then the bad one (id 0).
    AnswerGroups states;
    QFrame* frame = nullptr;
    QPushButton* validate_button = nullptr;
    std::vector<QLabel*> row_labels;

public slots:
    // Enables validate exactly when every row holds an answer.
    void check_all_answered();
    // Appends the answers, clears them and goes to the next page.
    void validate();
    // Unchecks every row and disables validate.
    void reset_radio_buttons();

protected:
    GoodBadChecklist(
        PageArgs args, PageServices services, QString section, std::vector<GridRow> rows, QMargins frame_margins);

    // The page shown after a validation.
    virtual QString next_page() const = 0;

private:
    void create_section(QVBoxLayout* main_layout);
    void create_element_row(QGridLayout* grid, int row, const CheckItem& element);
    // The style sheet under `key` in the page's section; empty when the section or the key is missing.
    QString style(const QString& key) const;

    const QString m_section;
    const std::vector<GridRow> m_rows;
    const QMargins m_frame_margins;
};

} // namespace kelta::vorrel
