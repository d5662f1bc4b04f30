#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kelta
{
class Header;
class Translator;
} // namespace kelta

namespace kelta::belltrove
{

// Whether the shredded material was taken away: an exclusive yes or no, then validate, which records
// "broyatRecovered", clears the answer and goes to the journey's next page. Every showing starts without an answer.
class Broyat_question : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Broyat_question";

    Broyat_question(PageArgs args, PageServices services);
    ~Broyat_question() override;

    // Throws KeyError naming a missing theme key, ValueError for a size that is no whole number.
    void build() override;
    // The texts of the current language, the answer cleared.
    void refresh_ui() override;

    QString get_radio_button_yes_style() const;
    QString get_radio_button_no_style() const;
    QString get_validate_button_style() const;

    // Enables validate.
    void on_button_selected();
    // Records the answer, clears it and goes on.
    void on_validate();
    // No answer, validate disabled.
    void reset_ui();

    QString company;
    std::shared_ptr<Translator> translator;
    Header* header = nullptr;
    QLabel* question_label = nullptr;
    QButtonGroup* button_group = nullptr;
    QRadioButton* yes_radio = nullptr;
    QRadioButton* no_radio = nullptr;
    QLabel* yes_label = nullptr;
    QLabel* no_label = nullptr;
    QPushButton* validate_button = nullptr;

private:
    void init_ui();
    void create_question_section(QVBoxLayout* layout);
    QString radio_style(const char* entry) const;
};

} // namespace kelta::belltrove
