#pragma once

// The vehicle check pages built alone, as the registry builds them, with a navigation that records where the page
// goes and what it asks the journey; and checklists derived from the templates.

#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"
#include "tests/support/env_scope.h"
#include "tests/ui/page_test_support.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/page_customs/yarrowick/check_bike_anomalies.h"
#include "ui/page_customs/yarrowick/check_car_cleaning.h"
#include "ui/page_templates/check_anomalies.h"
#include "ui/page_templates/check_cleaning.h"
#include "ui/theme/theme_package.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelta::test
{

// The yarrowick bike checklist, which notes what the list held when its hook ran before navigation.
class Check_bike_anomalies : public yarrowick::Check_bike_anomalies
{
public:
    using yarrowick::Check_bike_anomalies::Check_bike_anomalies;

    void on_before_navigation() override
    {
        seen_before_navigation = args().app_state->booking_activities_extras().size();
    }

    std::optional<std::size_t> seen_before_navigation;
};

// A checklist whose items all show one text: a translation that says the same thing twice.
class Check_twin_anomalies : public Check_anomalies
{
public:
    static constexpr auto class_page_name = "Check_twin_anomalies";
    using Check_anomalies::Check_anomalies;

    CheckItems get_anomalies_config() override
    {
        return { { QStringLiteral("a"), QStringLiteral("Same"), QStringLiteral("first") },
            { QStringLiteral("b"), QStringLiteral("Same"), QStringLiteral("second") } };
    }
};

// A checklist whose step before navigation fails.
class Check_failing_anomalies : public Check_anomalies
{
public:
    static constexpr auto class_page_name = "Check_failing_anomalies";
    using Check_anomalies::Check_anomalies;

    void on_before_navigation() override { throw ValueError(QStringLiteral("pas de suite")); }
};

// A checklist with no item at all.
class Check_no_anomalies : public Check_anomalies
{
public:
    static constexpr auto class_page_name = "Check_no_anomalies";
    using Check_anomalies::Check_anomalies;

    CheckItems get_anomalies_config() override { return {}; }
};

// A cleanliness checklist of the given items, translation section and object type, under the name "Cleaning".
inline PageClass cleaning_class(std::optional<CheckItems> items, const QString& translator_key, const QString& object)
{
    return PageClass { QStringLiteral("Cleaning"), {},
        [items, translator_key, object](const PageArgs& args, const PageServices& services) {
            return std::make_unique<CheckCleaning>(args, services, items, translator_key, object);
        } };
}

// One request to the journey: the page that asked and its context.
struct NextPagesRequest
{
    QString page;
    NavigationContext context;
};

class VehicleCheckTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ensure_theme_table();
        env.set("COMPANY", "default");
        env.set("SCREEN_RES", "1024");
        state.set_language(QStringLiteral("en"));
    }

    // The six arguments of the contract over the theme `theme_name` and the pictures of `assets_name`.
    PageArgs args(const QString& theme_name)
    {
        PageArgs a;
        a.theme = &theme();
        a.theme_name = theme_name;
        a.assets_name = assets_name;
        a.navigate_to = [this](const QString& name) {
            navigations << name;
            if (on_navigate) {
                on_navigate(name);
            }
        };
        a.app_state = &state;
        a.get_next_pages_func = [this](const QString& page, const NavigationContext& context) {
            requests.push_back({ page, context });
            return next_pages;
        };
        return a;
    }

    // Built in both steps, as the registry builds a page of class `cls`.
    template <typename T> std::unique_ptr<T> make(const QString& theme_name, const PageClass& cls = page_class<T>())
    {
        std::unique_ptr<Page> page = cls.construct(args(theme_name), {});
        auto* typed = dynamic_cast<T*>(page.get());
        EXPECT_NE(typed, nullptr);
        page.release();
        // Laid out on a screen, as the window lays out the page it shows, so that taps land where the buttons are.
        typed->resize(1280, 800);
        typed->layout()->activate();
        return std::unique_ptr<T>(typed);
    }

    // Builds a page of class `cls` over a copy of the theme `theme_name` that lacks the entry at the dotted `path`.
    void construct_without(const QString& theme_name, const QString& path, const PageClass& cls)
    {
        ThemeValue broken = theme()[theme_name];
        remove_at(broken, path);
        ThemePackage package;
        package.insert_or_assign(QStringLiteral("broken"), std::make_shared<ThemeValue>(broken));
        const ThemeTable table(package);
        PageArgs a = args(QStringLiteral("broken"));
        a.theme = &table;
        cls.construct(a, {});
    }

    static ActivityExtras extras_of(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        ActivityExtras extras;
        for (const auto& [field, value] : entries) {
            extras.push_back(JsonValue(JsonValue::Object { { QStringLiteral("extra_field"), QString::fromUtf8(field) },
                { QStringLiteral("value"), QString::fromUtf8(value) } }));
        }
        return extras;
    }

    // The extras as text, so that a failure shows them.
    QString extras() const { return to_text(JsonValue(state.booking_activities_extras())); }
    static QString text_of(const ActivityExtras& extras) { return to_text(JsonValue(extras)); }

    EnvScope env;
    ProgramDirScope program_dir;
    // The picture folder the pages are given.
    QString assets_name = QStringLiteral("default");
    AppState state;
    QStringList navigations;
    std::function<void(const QString&)> on_navigate;
    std::vector<NextPagesRequest> requests;
    QStringList next_pages = { QStringLiteral("Next"), QStringLiteral("Other") };
};

// The yes (0) or no (1) button of each row, by position.
inline QAbstractButton* answer(const AnswerGroups& states, std::size_t row, int side)
{
    return states.at(row).group->buttons().at(side);
}

inline bool any_checked(const AnswerGroups& states)
{
    for (const AnswerGroup& state : states) {
        if (state.group->checkedButton()) {
            return true;
        }
    }
    return false;
}

// The label texts of the rows named `prefix` + position, in order.
inline QStringList row_labels(const QWidget& page, const QString& prefix)
{
    QStringList labels;
    for (int i = 0;; ++i) {
        const auto* row = page.findChild<QHBoxLayout*>(prefix + QString::number(i));
        if (!row) {
            return labels;
        }
        labels << qobject_cast<QLabel*>(row->itemAt(0)->widget())->text();
    }
}

} // namespace kelta::test
