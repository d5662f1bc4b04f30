#pragma once

#include "src/config/settings.h"
#include "src/services/security/locking_service.h"
#include "ui/page_templates/frame_page.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelta
{

class AppState;
class Header;
class ThemeValue;
class Translator;
class VirtualKeyboard;

// The answer typed on the unlock page as the challenge's answers are written: an integer (blanks around it, a
// sign, digits with single underscores between them) in decimal with at least six digits, zeros added on the
// left, every digit kept however many there are. None for any other text.
std::optional<QString> unlock_answer(const QString& typed);

// Whether `typed` holds at least MIN_CODE_LENGTH characters, `min_length` being that setting as read when the page
// was built: EnvironmentError when it was unset, ValueError when it is no whole number.
bool long_enough_to_unlock(const std::optional<QString>& min_length, const QString& typed);

// One unlock attempt at the edge of a click: the locking service's verdict, none when the check could not be made
// (logged at error level on the logger `page`). Either way `app_state` is told that the lock may have changed, so
// that a page counting the lock down reads its end again.
std::optional<bool> try_unlock(const QString& page, const LockingService& service, const QString& challenge,
    const QString& answer, AppState& app_state);

// What every unlock page does when it is built: a locking service of its own, no challenge yet, the timer that
// clears the field and the message after a validation, and MIN_CODE_LENGTH as read now (converted at each use).
template <class UnlockPage> void set_up_unlock_page(UnlockPage& page)
{
    page.lockingService = std::make_unique<LockingService>();
    page.sav_code.clear();
    page.timer_to_reset_input_and_label_error = new QTimer(&page);
    QObject::connect(page.timer_to_reset_input_and_label_error, &QTimer::timeout, &page,
        &UnlockPage::total_reset_input_code_and_label_error);
    page.code_min_length = settings::value("MIN_CODE_LENGTH");
}

// The start of every unlock page's showing: the field as the state holds it and the page's texts in the language now
// chosen (`translator`); gives the global texts.
std::shared_ptr<Translator> begin_unlock_showing(
    AppState& state, QLineEdit& input, std::shared_ptr<Translator>& translator);

// What every unlock page's controls do: the back button leads to the lock page, the field's changes gate the validate
// button, a validation checks the answer.
template <class UnlockPage> void connect_unlock_page(UnlockPage& page)
{
    QObject::connect(page.back_btn, &QPushButton::clicked, &page,
        [&page] { page.args().navigate_to(QStringLiteral("Screen_lock")); });
    QObject::connect(page.code_input, &QLineEdit::textChanged, &page, &UnlockPage::enable_validate_button);
    QObject::connect(page.validate_button, &QPushButton::clicked, &page, &UnlockPage::validate_code);
}

// Enables `button` once `input` holds MIN_CODE_LENGTH characters and gives it the style of that state; a failing
// check is logged on `page` and changes nothing.
void enable_when_long_enough(const QString& page, const std::optional<QString>& min_length, const QLineEdit& input,
    QPushButton& button, const std::function<QString(bool enabled)>& style);

// The reset that follows a validation: message and field emptied, the field's own style back (`input_style`, whose
// failure is logged on `page`), the timer stopped.
void clear_unlock_attempt(const QString& page, QLabel& error_label, QLineEdit& input, QTimer& timer,
    const std::function<QString()>& input_style);

// The challenge line: the page's lead-in, then the challenge in bold at `code_px` pixels.
QString assistance_markup(const QString& lead_in, const QString& challenge, int code_px = 32);

// The unlock field's own style, from the theme's entry `unlock_screen` / `code_input`.
QString unlock_input_style(const ThemeValue& theme);

// The validate button's style when `enabled` or not, from the theme's entry `code_basic_validation` /
// `validate_button`, as the code entry pages give it.
QString unlock_validate_style(const ThemeValue& theme, bool enabled);

// The unlock pages' keyboard, typing into `input`: in a container at least 800 (large screens 1200) pixels wide
// that takes the rest of `layout`, the keys styled by the theme's `global` section.
VirtualKeyboard* add_unlock_keyboard(QBoxLayout& layout, QWidget* parent, QLineEdit* input, const AppState& app_state,
    const ThemeValue& global, bool is_large_screen);

// The operator unlock of a locked kiosk: a six-digit challenge, drawn from the system's cryptographic generator
// on every entry, for the support team, who give back the unlock code; it is typed on the embedded keyboard and
// checked by the locking service, which records every attempt. An accepted code ends the lock and shows "Home";
// a refused one shows "Le code saisie est invalide" and keeps the challenge. The field and the message clear
// themselves 2 s after each validation.
class Code_unlock_screen : public FramePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_unlock_screen";
    static constexpr int RESET_DELAY_MS = 2000;

    Code_unlock_screen(PageArgs args, PageServices services);
    ~Code_unlock_screen() override;

    void build() override;
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui();
    // A new challenge: six decimal digits, every one of the million equally likely.
    QString generate_sav_code() const;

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
    // Enables the validate button once the field holds MIN_CODE_LENGTH characters.
    void enable_validate_button();
    void total_reset_input_code_and_label_error();

private:
    // The challenge line, lead-in and code.
    QString assistance_text() const;
    QString style_enabled() const;
    QString style_disabled() const;
};

} // namespace kelta
