#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kelta
{

class LockingService;
class Translator;
class VirtualKeyboard;

namespace vantrel
{

class Header;

// The vantrel operator unlock of a locked kiosk: a six-digit challenge drawn at each showing for the support team,
// who give back the unlock code; it is typed on the embedded keyboard and checked by the locking service, which
// records every attempt. An accepted code shows Home; a refused one shows "Le code saisie est invalide" in a red
// frame and keeps the challenge. The field, the message and the frame come back to rest 2 s after each validation.
class Code_unlock_screen : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_unlock_screen";
    static constexpr int RESET_DELAY_MS = 2000;

    Code_unlock_screen(PageArgs args, PageServices services);
    ~Code_unlock_screen() override;

    // Throws ValueError when SCREEN_RES is no whole number.
    void build() override;
    void refresh_ui() override;

    // A new challenge: six decimal digits, every one of the million equally likely.
    QString generate_sav_code() const;

    QString company;
    std::shared_ptr<Translator> translator;
    std::unique_ptr<LockingService> lockingService;
    QString sav_code;
    QTimer* timer_to_reset_input_and_label_error = nullptr;
    // MIN_CODE_LENGTH as read when the page was built, converted at each use; none when unset.
    std::optional<QString> code_min_length;
    qint64 screen_resolution = 0;
    bool is_large_screen = false;

    Header* header = nullptr;
    QPushButton* back_btn = nullptr;
    QLabel* assistance_message = nullptr;
    QFrame* input_container = nullptr;
    QLineEdit* code_input = nullptr;
    QPushButton* validate_button = nullptr;
    QLabel* error_label = nullptr;
    VirtualKeyboard* virtual_keyboard = nullptr;

public slots:
    void validate_code();
    // Enables the validate button once the field holds MIN_CODE_LENGTH characters.
    void enable_validate_button();
    void total_reset_input_code_and_label_error();

private:
    void init_ui();
    // The challenge line, lead-in and code.
    QString assistance_text() const;
    // The input frame, yellow at rest and red after a refused code.
    QString frame_style(const QString& colour) const;
    QString validate_style(bool enabled) const;
};

} // namespace vantrel
} // namespace kelta
