#pragma once

#include "ui/page_templates/algo_validation.h"

class QBoxLayout;
class QFrame;
class QHBoxLayout;

namespace kelta::vantrel
{

class Header;

// The second page of the vantrel two-part code: the first part kept by Algo_identification, the second typed here,
// both sent joined. A success empties the first part and follows the journey; a refusal shows a red frame for five
// seconds; a blocked kiosk empties the first part and goes to the lock page.
class Algo_validation : public kelta::Algo_validation
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Algo_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    static constexpr auto REFUSED_FRAME_STYLE = "border: 3px solid red;border-radius: 30px;background: white;";
    static constexpr auto DISABLED_BUTTON_STYLE
        = "background: lightGrey;color: #000000;border: none;border-radius: 30px;font-weight: 600;";

    using kelta::Algo_validation::Algo_validation;

    void init_ui() override;
    void refresh_ui() override;

    void on_code_success(const OpeningResponse& response) override;
    void on_code_failure(const QString& error_message) override;
    void enabled_validate_button() override;
    void total_reset_input_code_and_label_error() override;

    Header* create_header();
    void create_vantrel_back_and_label_layout(QBoxLayout* parent_layout);
    QFrame* create_vantrel_input_container();

    // The themed frame around the two parts, as after a reset.
    QString input_container_style() const;
    // The enabled validate button's style, from the theme.
    QString validate_button_enabled_style() const;

    // The edition's header, in place of the template's.
    Header* header = nullptr;
    QLabel* invite_label = nullptr;
    QFrame* input_container = nullptr;
    QHBoxLayout* submit_layout = nullptr;
};

} // namespace kelta::vantrel
