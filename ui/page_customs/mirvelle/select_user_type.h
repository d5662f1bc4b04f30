#pragma once

#include "ui/page_customs/mirvelle/choice_page.h"

namespace kelta::mirvelle
{

// Customer or employee: a tap keeps the answer as the application state's user type and always shows "Action".
class Select_user_type : public ChoicePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Select_user_type";

    using ChoicePage::ChoicePage;

    void build() override;

    // Stores `user_type` and shows "Action".
    void catch_user_type(const QString& user_type);

    QToolButton* customer_button = nullptr;
    QToolButton* employee_button = nullptr;

protected:
    void choose(const QString& value) override { catch_user_type(value); }
};

} // namespace kelta::mirvelle
