#pragma once

#include "ui/page_customs/vantrel/opening_page.h"

namespace kelta::vantrel
{

// The door stands open for a drop-off: a title, a picture of the locker to fill and the button that confirms and
// shows Check_dropoff.
class Open_to_dropoff : public OpeningPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Open_to_dropoff";

    using OpeningPage::OpeningPage;

    void build() override;

    QPushButton* confirm_dropoff = nullptr;

protected:
    QString section() const override { return QStringLiteral("open_to_dropoff"); }
    QString confirm_key() const override { return QStringLiteral("confirm_dropoff"); }
    QString end_page() const override { return QStringLiteral("Check_dropoff"); }
};

} // namespace kelta::vantrel
