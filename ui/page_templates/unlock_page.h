#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace kelta
{

class Header;
class LockingService;
class Translator;
class VirtualKeyboard;

// The support unlock of a locked kiosk as the edition pages give it: a six-digit challenge, drawn at each showing,
// for the support team, who give back the answer; it is typed on the embedded keyboard and checked as typed by the
// locking service, which records every attempt. A right answer shows "Home"; a refused one, or a text the page does
// not take as an answer, shows "Le code saisie est invalide" and keeps the challenge. The field and the message
// clear themselves 2000 ms after each validation. Each edition lays the widgets out and says which texts are
// answers and how its field looks.
class UnlockPage : public Page
{
    Q_OBJECT

public:
    static constexpr int RESET_DELAY_MS = 2000;

    UnlockPage(PageArgs args, PageServices services);
    ~UnlockPage() override;

    void build() override;
    // The field as the state holds it, the texts in the language now chosen, a new challenge, the keyboard laid out
    // for that language.
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui() = 0;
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
    // Enables the validate button once the field holds MIN_CODE_LENGTH characters.
    void enable_validate_button();
    void total_reset_input_code_and_label_error();

protected:
    // Whether `typed` goes to the check; any other text is refused unrecorded.
    virtual bool well_formed(const QString& typed) const = 0;
    // The field's own style, given again by each reset.
    virtual QString code_input_style() const = 0;
    // The challenge line with the challenge now drawn.
    QString assistance_text() const;
    // The widgets every layout has alike: the header with the page's title and its logo leading nowhere, the back
    // button in the theme's colours, and the empty failure line, red and bold. build() connects them.
    void make_header();
    void make_back_button(QWidget* parent);
    void make_error_label(QWidget* parent);
};

} // namespace kelta
