#pragma once

#include "ui/page_customs/mirvelle/choice_page.h"

#include <optional>

namespace kelta::mirvelle
{

// Drop-off or collection: the choice is kept as the application state's action; a customer's drop-off goes on to
// the mileage, every other choice to the code entry ("Algo_identification" when IS_ALGO_0 is "1", else "Qr_code").
class Action : public ChoicePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Action";

    using ChoicePage::ChoicePage;

    void build() override;

    // Stores `action` ("dropoff" or "checkout"), then shows the next page for the user type and the action.
    void catch_action(const QString& action);

    // IS_ALGO_0 as set at construction; none when unset.
    std::optional<QString> algo_0;
    QToolButton* dropoff_button = nullptr;
    QToolButton* collect_button = nullptr;

protected:
    void choose(const QString& value) override { catch_action(value); }
};

} // namespace kelta::mirvelle
