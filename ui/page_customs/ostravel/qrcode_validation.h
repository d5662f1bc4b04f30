#pragma once

#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{

class AppState;
class CodeManager;
class Header;
class OpeningResponse;
class Translator;

namespace ostravel
{

// The edition's main way to open a cell: a code held to the scanner while the page is shown goes at once to code
// processing, with the action and the bookings digest that the state holds. An opening keeps its cell in the state
// for the opening page, a blocked kiosk goes to the lock page, any other failure stays on the message line for five
// seconds after the latest one. The page has no input of its own: a button leads to typing the code instead.
class Qrcode_validation : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Qrcode_validation";
    static inline const QStringList services = { QStringLiteral("CodeManager") };
    // How long a failure stays on the message line after the latest one.
    static constexpr int MESSAGE_DELAY_MS = 5000;
    // The text shown for the code manager's "ERROR", in every language.
    static constexpr auto INTERNAL_ERROR_TEXT
        = "Une erreur interne s'est produite. Veuillez contacter le support technique.";

    Qrcode_validation(PageArgs args, PageServices services);
    ~Qrcode_validation() override;

    // Reads DEFAULT_ACTION, builds the widgets and signs the page up with the code manager for scanned codes.
    void build() override;
    void refresh_ui() override;

    virtual void init_ui();
    virtual void handle_qr_code(const QString& code);
    virtual void validate_code(const QString& code);
    virtual void on_code_success(const OpeningResponse& response);
    virtual void on_code_failure(const QString& error_message);
    virtual void navigate_to_manual_code();

    std::optional<QString> default_action;
    ThemeValue theme;
    QString assets_name;
    AppState* app_state = nullptr;
    CodeManager* code_manager = nullptr;
    std::shared_ptr<Translator> translator;
    // Clears the message line when it fires.
    QTimer timer;
    // The five instruction texts of the last showing, in row order.
    QStringList instructions_list;

    Header* header = nullptr;
    QFrame* instructions_container = nullptr;
    QFrame* text_instructions_container = nullptr;
    QFrame* image_instructions_container = nullptr;
    QLabel* image_instruction_1 = nullptr;
    QLabel* submit_code_response = nullptr;
    QPushButton* go_to_basic_validation = nullptr;
    // The text label of each instruction row, in row order.
    QList<QLabel*> instruction_labels;

protected:
    // The interval the message timer runs for a written delay in milliseconds. Tests shorten it.
    virtual int reset_interval(int written_ms) const { return written_ms; }

private:
    // Runs a handler at the edge of its slot or callback: an error is logged and goes no further.
    void at_edge(const char* where, const std::function<void()>& work) const;
};

} // namespace ostravel
} // namespace kelta
