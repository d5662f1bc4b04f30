#pragma once

#include "ui/page_templates/yes_no_checklist.h"

#include <QString>

#include <optional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class ThemeValue;

// The style builders of the cleanliness checklist, each from the page's theme section.
namespace check_cleaning
{

QString PROPRETE_FRAME_STYLE(const ThemeValue& section);
QString PROPRETE_LABEL_STYLE(const ThemeValue& section);
using checklist::RADIO_BUTTON_NO_STYLE;
using checklist::RADIO_BUTTON_YES_STYLE;
QString VALIDATE_BUTTON_STYLE(const ThemeValue& section);

} // namespace check_cleaning

// A car's two cleanliness items, inside then outside, each row text its translation key ("cleaning_1",
// "cleaning_2"). A new list on each call: a page rewrites its row texts in place.
CheckItems car_cleaning_items();

// A yes-or-no question per cleanliness item of the returned vehicle (by default inside and outside). Validating
// appends one extra per item, "True" for yes and "False" for no, clears the answers and goes to the journey's
// first next page.
//
// Template of the editions' cleanliness checklists, registered under no name of its own: an edition page passes
// its items, its translation section and its object type ("car", "bike") to this constructor, which only stores
// them; build() chooses the theme section from the object type (get_theme_key) and makes the rows. Each showing
// retitles the rows "cleaning_1", "cleaning_2"... of the translation section, by position. The page asks the
// journey for the next pages of its own registry name.
class CheckCleaning : public YesNoChecklist
{
    Q_OBJECT

public:
    CheckCleaning(PageArgs args, PageServices services, std::optional<CheckItems> cleaning_items = std::nullopt,
        QString translator_key = QStringLiteral("check_cleaning"), QString object_type = QStringLiteral("generic"));
    ~CheckCleaning() override;

    // setup_initial_config(), then init_ui(). KeyError when the theme lacks the section or a key it reads.
    void build() override;
    void refresh_ui() override;

    // The theme section: "check_" + object_type + "_cleaning" when the theme has it, else "check_cleaning".
    virtual QString get_theme_key() const;

    void setup_initial_config();
    void init_ui();
    void create_proprete_section(QVBoxLayout* layout);
    // The next row, at the end of the frame.
    QHBoxLayout* create_proprete_row(const QString& display_text);
    QPushButton* create_validate_button();
    void navigate_to_next_page();

    // The page's section of the selected theme, named by get_theme_key().
    const ThemeValue* section = nullptr;
    QString translator_key;
    QString object_type;
    CheckItems CLEANING_ITEMS;
    AnswerGroups proprete_states;

public slots:
    void validate_proprete();

protected:
    CheckItems& checklist_items() override { return CLEANING_ITEMS; }
    AnswerGroups& checklist_answers() override { return proprete_states; }

private:
    std::optional<CheckItems> m_cleaning_items;
};

} // namespace kelta
