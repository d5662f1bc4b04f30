#pragma once

#include "ui/page_customs/vantrel/opening_page.h"

namespace kelta::vantrel
{

// The door stands open for a collection: a title, an instruction, a picture of the open locker and the button that
// confirms and shows End.
class Open_to_collect : public OpeningPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Open_to_collect";

    using OpeningPage::OpeningPage;

    void build() override;

    QLabel* instruction = nullptr;
    QPushButton* confirm_collect = nullptr;

protected:
    QString section() const override { return QStringLiteral("open_to_collect"); }
    QString confirm_key() const override { return QStringLiteral("confirm_collect"); }
    QString end_page() const override { return QStringLiteral("End"); }
    void refresh_texts() override;
};

} // namespace kelta::vantrel
