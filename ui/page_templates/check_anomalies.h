#pragma once

#include "ui/page_templates/yes_no_checklist.h"

#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class ThemeValue;

// The style builders of the anomaly checklist, each from the page's theme section.
namespace check_anomalies
{

QString ANOMALIES_FRAME_STYLE(const ThemeValue& section);
QString ANOMALY_LABEL_STYLE(const ThemeValue& section);
using checklist::RADIO_BUTTON_NO_STYLE;
using checklist::RADIO_BUTTON_YES_STYLE;
// Every value as the theme writes it, no unit added.
QString VALIDATE_BUTTON_STYLE(const ThemeValue& section);

} // namespace check_anomalies

// A yes-or-no question per anomaly of the returned vehicle (by default warning lights, bodywork, tyres, noises,
// windscreen, card). Validating appends one extra per anomaly, "True" for yes and "False" for no, then goes to the
// journey's first next page and clears the answers.
//
// Template of the editions' anomaly checklists: they override the hooks below, which build() calls, and keep
// the constructor. The page asks the journey for the next pages of its own registry name.
class Check_anomalies : public YesNoChecklist
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Check_anomalies";

    Check_anomalies(PageArgs args, PageServices services);
    ~Check_anomalies() override;

    // setup_initial_config(), then init_ui(). KeyError when the theme lacks the section or a key it reads.
    void build() override;
    // Texts in the current language, the rows relabelled from get_anomalies_config(), the answers cleared.
    void refresh_ui() override;

    // Hooks. The theme section and the translation section of the page.
    virtual QString get_theme_key() const;
    virtual QString get_translation_key() const;
    // The rows, position by position; the same count, order and fields on every call, only the texts (from
    // `translator`, fetched before each call) may change.
    virtual CheckItems get_anomalies_config();
    // Runs once per validation, after the extras are appended and before navigation.
    virtual void on_before_navigation();

    void setup_initial_config();
    void init_ui();
    void create_anomalies_section(QVBoxLayout* layout);
    // The next row, at the end of the frame.
    QHBoxLayout* create_anomaly_row(const QString& display_text);
    QPushButton* create_validate_button();
    // Writes "possible_pages" and the names on standard output.
    void navigate_to_next_page(const JsonValue::Object& context);

    // The page's section of the selected theme, named by get_theme_key().
    const ThemeValue* theme = nullptr;
    CheckItems ANOMALIES;
    AnswerGroups anomaly_states;
    QFrame* anomalies_frame = nullptr;

public slots:
    void validate_anomalies();

protected:
    CheckItems& checklist_items() override { return ANOMALIES; }
    AnswerGroups& checklist_answers() override { return anomaly_states; }
};

} // namespace kelta
