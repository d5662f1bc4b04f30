#pragma once

#include "ui/page_templates/unlock_page.h"

namespace kelta::mirvelle
{

// The edition's support unlock page: the challenge line beside the back button to the lock page, the field and the
// validate button under it, the embedded keyboard below; the header's logo leads nowhere. Only an answer made of
// the digits 0 to 9 goes to the check.
class Code_unlock_screen : public UnlockPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Code_unlock_screen";

    using UnlockPage::UnlockPage;

    void init_ui() override;

protected:
    bool well_formed(const QString& typed) const override;
    QString code_input_style() const override;
};

} // namespace kelta::mirvelle
