/*
 * Adds a QR-code button under the template's first code page and holds the helper that builds the
 * same button for the edition's second code page. The template's init_ui runs first because the
 * button is appended to the layout it sets up. After that, refresh_ui only sets the button's text
 * anew.
 */
#include "ui/page_customs/ostravel/algo_identification.h"

#include "src/utils/text_form.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QBoxLayout>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>

namespace kelta::ostravel
{

QString QRCODE_VALIDATION_STYLE(const ThemeValue& theme)
{
    const ThemeValue& button = theme["code_basic_validation"]["go_to_qrcode"];
    return QStringLiteral("\n    QPushButton {\n        background: ") + to_text(button["background"])
        + QStringLiteral(";\n        color: ") + to_text(button["color"]) + QStringLiteral(";\n    }\n");
}

QPushButton* add_qrcode_button(QWidget* page, const ThemeValue& theme, const QString& text)
{
    // The page must already have a QBoxLayout as its layout: the cast gives null for anything
    // else, and the result is used below.
    auto* layout = qobject_cast<QBoxLayout*>(page->layout());
    auto* button = new QPushButton(text, page);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(100);
    button->setStyleSheet(QRCODE_VALIDATION_STYLE(theme));
    QFont font;
    font.setWeight(QFont::DemiBold);
    font.setPointSize(24);
    button->setFont(font);
    layout->addWidget(button);
    return button;
}

void Algo_identification::init_ui()
{
    AlgoIdentificationTemplate::init_ui();
    qrcode_validation = add_qrcode_button(this, theme, translator->tr(QStringLiteral("qrcode_validation")));
    connect_at_edge(
        qrcode_validation, &QPushButton::clicked, "go_to_qrcode_validation", [this] { go_to_qrcode_validation(); });
}

void Algo_identification::refresh_ui()
{
    AlgoIdentificationTemplate::refresh_ui();
    qrcode_validation->setText(translator->tr(QStringLiteral("qrcode_validation")));
}

void Algo_identification::go_to_qrcode_validation()
{
    // The typed text is dropped before the page changes.
    code_input->setText(QString());
    navigate_to(QStringLiteral("Qrcode_validation"));
}

} // namespace kelta::ostravel
