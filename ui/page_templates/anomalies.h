#pragma once

#include "ui/page_templates/vehicle_check_page.h"
#include "ui/theme/theme_value.h"

#include <QString>

class QLabel;
class QToolButton;

namespace kelta
{

// The style builders of the anomaly question, each from one entry of the `anomalies` section. Values go in as the
// theme writes them: a bare number gets no unit.
namespace anomalies
{

// color, font-size, font-weight, padding.
QString QUESTION_LABEL_STYLE(const ThemeValue& entry);
// background, color, border-radius, font-size, and hover → background.
QString YES_BUTTON_STYLE(const ThemeValue& entry);
QString NO_BUTTON_STYLE(const ThemeValue& entry);

} // namespace anomalies

// One question: were there anomalies on the returned vehicle? Either answer appends the six anomaly extras with
// "False", then the journey is asked for the next pages with {"user_action": "yes"} or {"user_action": "no"}, so
// its definition decides where each answer leads.
class Anomalies : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Anomalies";

    Anomalies(PageArgs args, PageServices services);
    ~Anomalies() override;

    // The translator, then init_ui(). KeyError when the theme lacks a key read here.
    void build() override;
    void refresh_ui() override;

    void init_ui();
    // Appends the six extras, then navigates with {"user_action": action}.
    void catch_action(const QString& action);
    void navigate_to_next_page(const JsonValue::Object& context);

    QLabel* question_label = nullptr;
    QToolButton* yes_button = nullptr;
    QToolButton* no_button = nullptr;

public slots:
    void handle_yes_action();
    void handle_no_action();

protected:
    // The theme section "anomalies".
    const ThemeValue& anomalies_theme() const;
};

} // namespace kelta
