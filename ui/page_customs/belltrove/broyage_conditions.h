#pragma once

#include "ui/page.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelta
{
class Header;
class Translator;
} // namespace kelta

namespace kelta::belltrove
{

// The four conditions of the shredding service, each a large check box with its text (a press on the text ticks it
// too). Validate works only while all four are ticked; it records one activity extra per condition, clears the boxes
// and goes to the journey's next page. Every showing starts with the boxes cleared.
class Broyage_conditions : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Broyage_conditions";

    Broyage_conditions(PageArgs args, PageServices services);
    ~Broyage_conditions() override;

    // Throws KeyError naming a missing theme key.
    void build() override;
    // The texts of the current language, the boxes cleared.
    void refresh_ui() override;

    // Enables validate exactly when every box is ticked, with the matching look.
    void check_all_conditions();
    // The enabled look (with its hover rule) or the disabled one.
    void update_button_style(bool enabled);
    // Appends "acceptée" or "non acceptée" per condition, clears the boxes and goes on.
    void on_validate();
    // Unticks every box and disables validate.
    void reset_checkboxes();

    QString company;
    std::shared_ptr<Translator> translator;
    std::vector<QCheckBox*> checkboxes;
    std::vector<QLabel*> checkbox_labels;
    QStringList checkbox_keys;
    Header* header = nullptr;
    QPushButton* validate_button = nullptr;

private:
    void init_ui();
};

} // namespace kelta::belltrove
