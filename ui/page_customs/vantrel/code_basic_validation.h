#pragma once

#include "ui/page_templates/code_basic_validation.h"

class QFrame;
class QGridLayout;
class QHBoxLayout;

namespace kelta::vantrel
{

class Header;

// The vantrel booking code page: the template's settings, timer, badge answers and submission, under the edition's
// look (the header without a title, one yellow bar holding the instruction, the field and the button). An accepted
// code follows the journey and the page clears itself three seconds later; a refused one turns the bar red for five.
class Code_basic_validation : public kelta::Code_basic_validation
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_basic_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    static constexpr int SUCCESS_RESET_MS = 3000;
    static constexpr int FAILURE_RESET_MS = 5000;

    using kelta::Code_basic_validation::Code_basic_validation;

    void init_ui() override;
    void refresh_ui() override;

    void handle_qr_code(const QString& code) override;
    void handle_rfid_error(const QString& error) override;
    void on_code_success(const OpeningResponse& response) override;
    void on_code_failure(const QString& error_message) override;
    void enabled_validate_button() override;
    void reset_input_code_and_label_error() override;
    void total_reset_input_code_and_label_error() override;

    Header* create_header();
    QFrame* create_vantrel_input_container();
    QLineEdit* create_vantrel_code_input();
    QPushButton* create_vantrel_validate_button();
    QGridLayout* create_keyboard_layout(QBoxLayout* container_layout);

    // The written style texts of the page's widgets.
    static const QString ENABLED_BUTTON_STYLE;
    static const QString DISABLED_BUTTON_STYLE;
    static const QString NORMAL_INPUT_STYLE;
    static const QString READER_ERROR_INPUT_STYLE;
    static const QString REFUSED_BAR_STYLE;
    static const QString READY_BAR_STYLE;

    // The edition's header, in place of the template's.
    Header* header = nullptr;
    QLabel* instruction = nullptr;
    QFrame* input_container = nullptr;
    QHBoxLayout* submit_layout = nullptr;

private:
    // Gives the validate button, after each of its written styles, the radius of its height.
    void round_validate_button();
};

} // namespace kelta::vantrel
