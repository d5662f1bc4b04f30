#pragma once

#include "ui/page_templates/algo_identification.h"

namespace kelta::vantrel
{

class Header;

// The first page of the vantrel two-part code: the template's behaviour under the edition's look (the header
// without a title, a borderless field in a rounded themed frame, fixed sizes). Its refresh shows the first part
// kept in the state and fetches no bookings digest.
class Algo_identification : public kelta::Algo_identification
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Algo_identification";
    static inline const QStringList services = { QStringLiteral("CodeManager") };

    using kelta::Algo_identification::Algo_identification;

    void init_ui() override;
    void refresh_ui() override;

    Header* create_header();
    QFrame* create_vantrel_input_container();

    // The edition's header, in place of the template's.
    Header* header = nullptr;
};

} // namespace kelta::vantrel
