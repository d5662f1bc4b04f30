#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QStringList>

#include <optional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

namespace kelta
{

class CodeManager;
class OpeningResponse;

namespace mirvelle
{

// The scan of the booking's QR code beside a phone picture and the edition's
// French instructions. Each code read while the page is shown goes to code
// processing with the state's action (DEFAULT_ACTION when empty) and the
// activity extras collected so far (none when the list is empty). A success
// shows "Open_locker", "BLOCKED" the lock page; any other failure leaves the
// page waiting for the next code. The button leads to typed code entry.
class Qr_code : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Qr_code";
    static inline const QStringList services = { QStringLiteral("CodeManager") };

    Qr_code(PageArgs args, PageServices services);

    void build() override;
    void refresh_ui() override;

    // Reads the instructions file into instructions_content; a failure is logged
    // and the last text read stays.
    void getInstructionsContent();
    void handle_qr_code(const QString& code);
    void validate_code(const QString& code);
    void on_code_success(const OpeningResponse& response);
    void on_code_failure(const QString& error_message);
    void catch_action();

    CodeManager* code_manager = nullptr;
    // IS_ALGO_0 and DEFAULT_ACTION as set at construction; none when unset.
    std::optional<QString> algo_0;
    std::optional<QString> default_action;
    QString instructions_content;

    QFrame* content_container = nullptr;
    QFrame* phone = nullptr;
    QHBoxLayout* phone_layout = nullptr;
    QFrame* instructions = nullptr;
    QVBoxLayout* instructions_layout = nullptr;
    QTextBrowser* instruction_text = nullptr;
    QPushButton* accept_button = nullptr;
};

} // namespace mirvelle
} // namespace kelta
