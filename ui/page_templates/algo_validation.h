#pragma once

#include "ui/page_templates/code_page.h"

#include <QStringList>

class QLineEdit;

namespace kelta
{

// The second page of the two-part code: it shows the first half kept by Algo_identification, takes the second
// half and submits both, joined, to the code manager. A refused code is shown for five seconds and the second
// half is then emptied; a blocked kiosk goes to the lock page. The page takes no scanned code and no badge.
class Algo_validation : public CodePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Algo_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // How long a refused code stays on show.
    static constexpr int RESET_DELAY_MS = 5000;

    Algo_validation(PageArgs args, PageServices services);

    void init_ui() override;
    void refresh_ui() override;

    virtual void enabled_validate_button();
    virtual void bind_state_with_input();
    virtual void validate_code(const QString& code);
    virtual void on_code_success(const OpeningResponse& response);
    virtual void on_code_failure(const QString& error_message);
    virtual void total_reset_input_code_and_label_error();

    QPushButton* back_btn = nullptr;
    QLabel* code_part_1 = nullptr;
    QLabel* line = nullptr;
    QLineEdit* code_input_part_2 = nullptr;

protected:
    void reset_timer_fired() override { total_reset_input_code_and_label_error(); }
    bool reads_codes() const override { return false; }
    // The first steps of each showing: both parts from the state, the page's translator, the buttons' texts.
    void refresh_parts_and_buttons();
};

} // namespace kelta
