/*
 * Adds the shared QR-code button under the template's second code page, once the template's
 * init_ui has set up the page's layout.
 */
#include "ui/page_customs/ostravel/algo_validation.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/ostravel/algo_identification.h"

#include <QLineEdit>
#include <QPushButton>

namespace kelta::ostravel
{

void Algo_validation::init_ui()
{
    AlgoValidationTemplate::init_ui();
    qrcode_validation = add_qrcode_button(this, theme, translator->tr(QStringLiteral("qrcode_validation")));
    connect_at_edge(
        qrcode_validation, &QPushButton::clicked, "go_to_qrcode_validation", [this] { go_to_qrcode_validation(); });
}

void Algo_validation::refresh_ui()
{
    AlgoValidationTemplate::refresh_ui();
    qrcode_validation->setText(translator->tr(QStringLiteral("qrcode_validation")));
}

void Algo_validation::go_to_qrcode_validation()
{
    code_input_part_2->setText(QString());
    // The state's value is emptied along with the field, before the page changes, so the next page
    // does not find the old one.
    app_state->set_code_algo_validation(QString());
    navigate_to(QStringLiteral("Qrcode_validation"));
}

} // namespace kelta::ostravel
