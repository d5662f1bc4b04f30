#pragma once

#include "ui/page_templates/algo_validation.h"

class QPushButton;

namespace kelta::ostravel
{

using AlgoValidationTemplate = kelta::Algo_validation;

// The template's second page of the two-part code with a button at the bottom that abandons the second part and
// goes back to the QR-code page; the first part stays.
class Algo_validation : public AlgoValidationTemplate
{
    Q_OBJECT

public:
    using AlgoValidationTemplate::AlgoValidationTemplate;

    void init_ui() override;
    void refresh_ui() override;

    virtual void go_to_qrcode_validation();

    QPushButton* qrcode_validation = nullptr;
};

} // namespace kelta::ostravel
