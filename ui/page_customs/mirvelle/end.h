#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{
class Translator;
} // namespace kelta

namespace kelta::mirvelle
{

// The last page of a transaction: the logo, a closing and a customer-service message chosen by the user type and
// the action, and buttons back to "Home" or on to "Action" for another opening. It changes nothing in the state.
class End : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "End";

    End(PageArgs args, PageServices services);
    ~End() override;

    void build() override;
    void refresh_ui() override;

    void init_ui();
    // The two messages from the user type and the action in force.
    void getMessages();

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* global_container = nullptr;
    QLabel* end_message = nullptr;
    QLabel* customer_service_message = nullptr;
    QPushButton* back_home_button = nullptr;
    QPushButton* open_again_button = nullptr;
};

} // namespace kelta::mirvelle
