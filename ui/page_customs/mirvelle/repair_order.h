#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kelta::mirvelle
{

// The repair order notice and its accept button, framed as the special terms.
// Accepting starts the code reader early, records "repair_order" = "validé" and
// shows "Algo_identification" when IS_ALGO_0 is "1", else "Qr_code".
class Repair_order : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Repair_order";

    Repair_order(PageArgs args, PageServices services);

    void build() override;
    void refresh_ui() override;

    void catch_action();
    // Starts the code reader's thread when it does not run, leaving its run flag
    // as it is; a failure is logged.
    void run_qrcode();

    // IS_ALGO_0 as set at construction; none when unset.
    std::optional<QString> algo_0;
    QFrame* content_container = nullptr;
    QLabel* order_text = nullptr;
    QHBoxLayout* choice_buttons_layout = nullptr;
    QPushButton* accept_button = nullptr;
};

} // namespace kelta::mirvelle
