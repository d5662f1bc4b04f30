#include "ui/page_templates/vehicle_check_page.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelta
{

JsonValue activity_extra(const QString& field, const QString& value)
{
    return JsonValue(JsonValue::Object {
        { QStringLiteral("extra_field"), field },
        { QStringLiteral("value"), value },
    });
}

VehicleCheckPage::VehicleCheckPage(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

VehicleCheckPage::~VehicleCheckPage() = default;

QVBoxLayout* VehicleCheckPage::create_main_layout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

Header* VehicleCheckPage::create_page_header()
{
    header = new Header(
        translator->tr(QStringLiteral("title")), page_theme(), company, args().navigate_to, args().app_state);
    header->setParent(this);
    return header;
}

void VehicleCheckPage::refresh_header()
{
    const QString help_text = app_state().get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(help_text);
}

QStringList VehicleCheckPage::go_to_first_next_page(const NavigationContext& context)
{
    const QStringList next_pages = get_next_pages(page_name(), context);
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
    return next_pages;
}

void VehicleCheckPage::in_slot(const char* slot, const std::function<void()>& work) const
{
    at_slot_edge(page_name(), page_name() + QLatin1Char('.') + QLatin1String(slot), work);
}

} // namespace kelta
