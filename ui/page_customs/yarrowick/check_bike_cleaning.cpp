#include "ui/page_customs/yarrowick/check_bike_cleaning.h"

namespace kelta::yarrowick
{

// A fresh list for each page: the template rewrites the row texts in place at every showing.
Check_bike_cleaning::Check_bike_cleaning(PageArgs args, PageServices services)
    : CheckCleaning(std::move(args), std::move(services),
        CheckItems {
            { QStringLiteral("Propreté du vélo"), QStringLiteral("cleaning_1"), QStringLiteral("bikeDirty") } },
        QStringLiteral("check_bike_cleaning"), QStringLiteral("bike"))
{
}

} // namespace kelta::yarrowick
