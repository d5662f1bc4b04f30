#pragma once

#include "ui/page_templates/unlock_page.h"

namespace kelta::trenmor
{

// The edition's support unlock page: the back button, the support code's line, the field and the validate button
// in a band of their own, the embedded keyboard below; the header's logo leads nowhere. A whole number (sign and
// blanks allowed), of any length, goes to the check.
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

} // namespace kelta::trenmor
