#pragma once

#include "src/utils/json_value.h"
#include "ui/page.h"
#include "ui/theme/style_rule.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QVBoxLayout;

namespace kelta
{

class AppState;
class Header;
class ThemeValue;
class Translator;

// An activity extra as the vehicle check pages record it: {"extra_field": field, "value": value}, in this order.
JsonValue activity_extra(const QString& field, const QString& value);

// What the vehicle check pages share: their asset folder, their translator, the header on top of a main layout
// without margins, its texts on every showing, and the step to the journey's first next page.
class VehicleCheckPage : public Page
{
    Q_OBJECT

public:
    ~VehicleCheckPage() override;

    QString company;
    std::shared_ptr<Translator> translator;
    Header* header = nullptr;

protected:
    VehicleCheckPage(PageArgs args, PageServices services);

    AppState& app_state() const { return *args().app_state; }
    // The page's own layout: margins 0, spacing 0.
    QVBoxLayout* create_main_layout();
    // The header over the whole selected theme, titled with the translation of "title"; a child of the page from
    // the start, so that a later failure of the build leaves nothing behind.
    Header* create_page_header();
    // The header's title, and its help text from the section "global", in the language of `translator`.
    void refresh_header();
    // The journey's next pages of this page's registry name for `context`; the page goes to the first, and stays
    // when there is none.
    QStringList go_to_first_next_page(const NavigationContext& context);
    // The work of a tap: an error ends it and is logged on the page's logger; nothing leaves the slot.
    void in_slot(const char* slot, const std::function<void()>& work) const;
};

} // namespace kelta
