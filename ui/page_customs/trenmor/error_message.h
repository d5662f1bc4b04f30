#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{
class Translator;
}

namespace kelta::trenmor
{

// The refusal of an opening (a door already open, or too soon after the last opening): the logo, one message and one
// piece of advice, the same for both reasons, and a button back to "Lockers".
class Error_message : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Error_message";

    Error_message(PageArgs args, PageServices services);
    ~Error_message() override;

    void build() override;
    void refresh_ui() override;

    void init_ui();

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* global_container = nullptr;
    QLabel* error_message = nullptr;
    QLabel* advice_message = nullptr;
    QPushButton* return_button = nullptr;
};

} // namespace kelta::trenmor
