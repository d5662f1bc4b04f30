#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kelta
{
class Header;
class LockingService;
class Translator;
class VirtualKeyboard;
} // namespace kelta

namespace kelta::mirvelle
{

// The support unlock of a locked kiosk: a six-digit challenge, drawn at each showing, for the support team, who
// give back the answer; it is typed on the embedded keyboard and, when made of digits only, checked as typed by the
// locking service, which records every attempt. A right answer shows "Home"; a wrong one, or a text with anything
// but digits, shows "Le code saisie est invalide" and keeps the challenge. The field and the message clear
// themselves 2000 ms after each validation. The back button returns to the lock page; the logo leads nowhere.
class Code_unlock_screen : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_unlock_screen";
    static constexpr int RESET_DELAY_MS = 2000;

    Code_unlock_screen(PageArgs args, PageServices services);
    ~Code_unlock_screen() override;

    void build() override;
    void refresh_ui() override;

    void init_ui();
    QString generate_sav_code() const;

    QString company;
    std::shared_ptr<Translator> translator;
    std::unique_ptr<LockingService> lockingService;
    QString sav_code;
    QTimer* timer_to_reset_input_and_label_error = nullptr;
    // MIN_CODE_LENGTH as read when the page was built, converted at each use; none when unset.
    std::optional<QString> code_min_length;

    Header* header = nullptr;
    QPushButton* back_btn = nullptr;
    QLabel* assistance_message = nullptr;
    QLineEdit* code_input = nullptr;
    QPushButton* validate_button = nullptr;
    QLabel* error_label = nullptr;
    VirtualKeyboard* virtual_keyboard = nullptr;

public slots:
    void validate_code();
    void enable_validate_button();
    void total_reset_input_code_and_label_error();
};

} // namespace kelta::mirvelle
